/*
 * Gives tests a fresh database with an updater data module connected to it through the running
 * data service, and a text form for comparing structure documents. SetUp creates m_db and then
 * m_dm; everything the module logs lands in m_lines and is passed on to m_onLine when a test has
 * set one, so a test can read the log afterwards or act in the middle of a run. The canonical
 * functions flatten a DOM tree into indented text in which attribute order no longer matters, so
 * documents compare as plain strings.
 */
#pragma once

// The updater's data module connected through the data service to a fresh
// database, and the text form of structure documents the tests compare.
#include "PgTestDatabase.h"
#include "TestDataService.h"
#include "FixtureLogin.h"
#include "qdmDBClient.h"
#include "updater_dm.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace structure_fixture {

inline QString readFileText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Elements in document order, attributes by name: the DOM keeps no
// attribute order.
inline void canonical(const QDomElement &e, int depth, QString &out)
{
    QStringList attrs;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i)
        attrs << map.item(i).nodeName();
    std::sort(attrs.begin(), attrs.end());
    QString line = QString(depth * 2, u' ') + u'<' + e.tagName();
    for (const QString &a : attrs) {
        QString v = e.attribute(a);
        // The ampersand has to go first: replaced last, it would turn a freshly written &quot;
        // into &amp;quot;.
        v.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;")).replace(u'<', QStringLiteral("&lt;"));
        line += u' ' + a + QStringLiteral("=\"") + v + u'"';
    }
    const QDomElement first = e.firstChildElement();
    // Only child elements are looked at, so text inside an element does not reach the output:
    // <A>x</A> comes out as <A/>.
    if (first.isNull()) {
        out += line + QStringLiteral("/>\n");
        return;
    }
    out += line + QStringLiteral(">\n");
    for (QDomElement c = first; !c.isNull(); c = c.nextSiblingElement())
        canonical(c, depth + 1, out);
    out += QString(depth * 2, u' ') + QStringLiteral("</") + e.tagName() + QStringLiteral(">\n");
}

inline QString canonical(const QDomElement &e)
{
    QString out;
    if (!e.isNull())
        canonical(e, 0, out);
    return out;
}

class StructureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xp::testing::TestDataService::available()) << "a DATASERVICE test: the ctest fixture runs the service";
        m_db = std::make_unique<xp::testing::PgTestDatabase>();
        m_dm = connect(*m_db);
        ASSERT_TRUE(m_dm);
    }
    std::unique_ptr<TUpdaterData> connect(xp::testing::PgTestDatabase &db)
    {
        const xp::testing::TestDataService service;
        auto dm = std::make_unique<TUpdaterData>(QStringList{QStringLiteral("updater")});
        // Waits return at once; a test that cares about them installs its own function after
        // SetUp.
        dm->Sleep = [](int) {};
        dm->OnLog = [this](const QString &text, int level) {
            // Lines are kept as level, colon, text, for example "4:sync_data_items OK", and the
            // tests look them up in exactly this form.
            m_lines << QString::number(level) + u':' + text;
            if (m_onLine)
                m_onLine(text, level);
            return true;
        };
        TqdmConnection &c = *dm->Connection();
        c.SetRemoteHost(service.host());
        c.SetRemotePort(service.port());
        c.Database = db.name();
        // The login step runs first and a failure there skips connecting. Either failure is
        // reported together with the log so far and gives a null pointer, so callers check the
        // result before using it.
        if (!xp::testing::keepFixtureLogin(c) || !dm->ConnectDatabase()) {
            ADD_FAILURE() << m_lines.join(u'\n').toStdString();
            return nullptr;
        }
        return dm;
    }
    // The public schema emptied and filled from the fixture file.
    static void loadSchema(xp::testing::PgTestDatabase &db, const QString &sql)
    {
        db.scalar(QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public;"));
        if (!sql.isEmpty())
            db.scalar(sql);
    }
    static QString fixtureSql() { return readFileText(QStringLiteral(QOVA_UPDATER_TEST_DATA "/structure/fixture.sql")); }
    int countLines(const QString &line) const { return int(m_lines.count(line)); }

    std::unique_ptr<xp::testing::PgTestDatabase> m_db;
    // Declared after m_db and therefore destroyed before it.
    std::unique_ptr<TUpdaterData> m_dm;
    QStringList m_lines;
    std::function<void(const QString &, int)> m_onLine;
};

} // namespace structure_fixture
