// The MySQL export against a real server: the throwaway MariaDB instance of
// scripts/mariadb-fixture.sh with the schema of tests/data/mysql/server. The
// data module's queries are answered by that server instead of the service.
#include "EnvFile.h"
#include "mysql_structure.h"
#include "qdmXMLCommon.h"
#include "qdm_data_components.h"
#include "updater_dm.h"

#include <QDomDocument>

#include <gtest/gtest.h>
#include <mysql.h>

#include <stdexcept>

namespace {

// Connects to a server and lets the export functions fill an XML document from its answers, then
// checks that document. SetUp hands the data module a QuerySource, so each statement the export
// sends through it arrives in query(), which runs it over the MySQL client library and returns the
// rows as an open TqdmQuery. The exporters write their sections under the root element that SetUp
// creates; the tests read them with child, section and linesOf, or with the program's own reader
// functions. Log lines are collected in m_lines.
class MariaDbExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable names a file whose entries give the schema and the socket path to connect
        // to.
        const auto env = xp::testing::readEnvFile(qEnvironmentVariable("QOVA_MARIADB_ENV"));
        m_schema = env.value(QStringLiteral("QOVA_MARIADB_DB"));
        ASSERT_FALSE(m_schema.isEmpty()) << "the ctest fixture starts the server";
        m_mysql = mysql_init(nullptr);
        // With no host, port 0 and a socket path, the client library connects through the local
        // socket.
        ASSERT_TRUE(mysql_real_connect(m_mysql, nullptr, "root", "", m_schema.toUtf8().constData(), 0,
                                       env.value(QStringLiteral("QOVA_MARIADB_SOCKET")).toUtf8().constData(), 0))
            << mysql_error(m_mysql);
        // The answers must arrive as UTF-8, since query() decodes names and texts with fromUtf8.
        ASSERT_EQ(mysql_set_character_set(m_mysql, "utf8mb4"), 0);
        // The export writes names in double quotes.
        run("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')");
        m_dm = std::make_unique<TUpdaterData>(QStringList{QStringLiteral("updater")});
        // Stores each message as level, colon and text, for example "4:Количество таблиц = 4", the
        // form in which the tests look for it.
        m_dm->OnLog = [this](const QString &text, int level) {
            m_lines << QString::number(level) + u':' + text;
            return true;
        };
        // The function captures this and uses m_mysql, so the connection has to outlive the data
        // module.
        m_dm->QuerySource = [this](const QString &sql) { return query(sql); };
        // The export calls receive only the document and the data module. The root element carries
        // the schema name and is where section() later looks for their results.
        m_document.appendChild(m_document.createElement(QStringLiteral("DATABASE"))).toElement()
            .setAttribute(QStringLiteral("DB_Name"), m_schema);
    }
    void TearDown() override
    {
        // The data module goes first because its query source uses the connection. The null check
        // covers a SetUp that stopped before mysql_init, as TearDown runs after a failed SetUp
        // too.
        m_dm.reset();
        if (m_mysql)
            mysql_close(m_mysql);
    }
    void run(const char *sql)
    {
        // For statements without rows. A failure throws the server's message, which ends the test
        // instead of letting it go on with a wrong session.
        if (mysql_query(m_mysql, sql) != 0)
            throw std::runtime_error(mysql_error(m_mysql));
    }
    // The server's answer as an open query of the data module's kind.
    std::unique_ptr<TqdmQuery> query(const QString &sql)
    {
        // Holds the encoded bytes for the length of the call; the size is passed along, so the
        // statement is not measured by a closing zero.
        const QByteArray text = sql.toUtf8();
        queries << sql;
        if (mysql_real_query(m_mysql, text.constData(), text.size()) != 0)
            throw std::runtime_error(mysql_error(m_mysql));
        // Fetches the complete result at once, which leaves the connection free for another
        // statement while this answer is still open. A statement that yields no rows set gives
        // null here and is turned into an exception.
        MYSQL_RES *res = mysql_store_result(m_mysql);
        if (!res)
            throw std::runtime_error("no result set");
        auto q = std::make_unique<TqdmQuery>();
        const unsigned n = mysql_num_fields(res);
        MYSQL_FIELD *fields = mysql_fetch_fields(res);
        std::vector<bool> numeric(n);
        for (unsigned i = 0; i < n; ++i) {
            const enum_field_types t = fields[i].type;
            // Integer columns become ftLargeint and everything else, decimals and dates included,
            // is passed on as text.
            numeric[i] = t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_INT24
                || t == MYSQL_TYPE_LONGLONG;
            q->FieldDefs().Add(QString::fromUtf8(fields[i].name), numeric[i] ? ftLargeint : ftWideMemo);
        }
        // The field definitions must be complete before the dataset opens. The qualified name
        // calls the base class version directly, past any override in TqdmQuery.
        q->TBufDataset::SetActive(true);
        // Read-only as an answer of the service is; loaded here by hand.
        q->ReadOnly = false;
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            // The lengths belong to the row just fetched and have to be asked for again for each
            // row. They also keep values with zero bytes whole.
            const unsigned long *lengths = mysql_fetch_lengths(res);
            std::vector<QVariant> values;
            for (unsigned i = 0; i < n; ++i) {
                // A null pointer is SQL NULL and becomes an invalid QVariant, so it stays distinct
                // from an empty text, which has a pointer and length 0.
                if (!row[i])
                    values.emplace_back();
                else if (numeric[i])
                    values.emplace_back(QByteArray(row[i], int(lengths[i])).toLongLong());
                else
                    values.emplace_back(QString::fromUtf8(row[i], qsizetype(lengths[i])));
            }
            q->AppendRow(values);
        }
        // By now the rows have been converted into values of their own, so the library's buffers
        // can be released.
        mysql_free_result(res);
        q->ReadOnly = true;
        // Puts the cursor back on the first row after the appends, where the export expects to
        // begin reading.
        q->First();
        return q;
    }
    // Returns the first direct child whose attribute matches, or a null element. Lookups on a null
    // element give null again, so calls can be chained and checked once at the end.
    QDomElement child(const QDomElement &parent, const QString &tag, const QString &attribute, const QString &value) const
    {
        for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
            if (e.attribute(attribute) == value)
                return e;
        return {};
    }
    QDomElement section(const char *name) const { return m_document.documentElement().firstChildElement(QString::fromLatin1(name)); }
    // Collects the sql attribute of each LINE under LINES, in document order; an element without
    // lines gives an empty list.
    static QStringList linesOf(const QDomElement &e)
    {
        QStringList out;
        for (QDomElement l = e.firstChildElement(QStringLiteral("LINES")).firstChildElement(QStringLiteral("LINE")); !l.isNull();
             l = l.nextSiblingElement(QStringLiteral("LINE")))
            out << l.attribute(QStringLiteral("sql"));
        return out;
    }
    static QStringList textsOf(const TObjectStrings &list)
    {
        QStringList out;
        for (const auto &item : list.Items)
            out << item.Text;
        return out;
    }

    MYSQL *m_mysql = nullptr;
    QString m_schema;
    std::unique_ptr<TUpdaterData> m_dm;
    QDomDocument m_document;
    QStringList m_lines;
    QStringList queries;
};

TEST_F(MariaDbExport, TablesWithTheirFieldsIndexesAndConstraints)
{
    ExportTablesMySql(m_document, m_dm.get());
    const QDomElement tables = section("TABLES");
    QStringList names;
    for (QDomElement t = tables.firstChildElement(QStringLiteral("TABLE")); !t.isNull(); t = t.nextSiblingElement(QStringLiteral("TABLE")))
        names << t.attribute(QStringLiteral("tname"));
    // Sorted so that the comparison does not depend on the order in which the server lists its
    // tables.
    names.sort();
    // The MEMORY table is not exported.
    EXPECT_EQ(names, (QStringList{QStringLiteral("archive_orders"), QStringLiteral("clients"), QStringLiteral("kinds"),
                                  QStringLiteral("orders")}));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("4:Количество таблиц = 4")));

    const QDomElement orders = child(tables, QStringLiteral("TABLE"), QStringLiteral("tname"), QStringLiteral("orders"));
    EXPECT_EQ(orders.attribute(QStringLiteral("ENGINE")), QStringLiteral("InnoDB"));
    EXPECT_EQ(orders.attribute(QStringLiteral("CHARACTER_SET")), QStringLiteral("utf8mb4"));
    EXPECT_EQ(orders.attribute(QStringLiteral("TABLE_COLLATION")), QStringLiteral("utf8mb4_general_ci"));
    // A second table with another character set shows that the value is taken per table and not
    // from the schema.
    const QDomElement archive = child(tables, QStringLiteral("TABLE"), QStringLiteral("tname"), QStringLiteral("archive_orders"));
    EXPECT_EQ(archive.attribute(QStringLiteral("CHARACTER_SET")), QStringLiteral("latin1"));

    // Fields in column order with the server's texts.
    const QDomElement fields = orders.firstChildElement(QStringLiteral("FIELDS"));
    QStringList fieldNames;
    for (QDomElement f = fields.firstChildElement(QStringLiteral("FIELD")); !f.isNull(); f = f.nextSiblingElement(QStringLiteral("FIELD")))
        fieldNames << f.attribute(QStringLiteral("name"));
    EXPECT_EQ(fieldNames, (QStringList{QStringLiteral("id"), QStringLiteral("client"), QStringLiteral("kind"), QStringLiteral("changed")}));
    const QDomElement id = child(fields, QStringLiteral("FIELD"), QStringLiteral("name"), QStringLiteral("id"));
    EXPECT_EQ(id.attribute(QStringLiteral("type")), QStringLiteral("int(11)"));
    EXPECT_EQ(id.attribute(QStringLiteral("null")), QStringLiteral("NO"));
    EXPECT_EQ(id.attribute(QStringLiteral("key")), QStringLiteral("PRI"));
    EXPECT_EQ(id.attribute(QStringLiteral("extra")), QStringLiteral("auto_increment"));
    const QDomElement changed = child(fields, QStringLiteral("FIELD"), QStringLiteral("name"), QStringLiteral("changed"));
    // Compared in lower case, so the server's spelling of the clause does not matter.
    EXPECT_EQ(changed.attribute(QStringLiteral("extra")).toLower(), QStringLiteral("on update current_timestamp()"));

    // Index rows as SHOW INDEX gives them.
    const QDomElement indexes = orders.firstChildElement(QStringLiteral("INDEXES"));
    const QDomElement primary = child(indexes, QStringLiteral("INDEX"), QStringLiteral("ikey_name"), QStringLiteral("PRIMARY"));
    EXPECT_EQ(primary.attribute(QStringLiteral("icolumn_name")), QStringLiteral("id"));
    EXPECT_EQ(primary.attribute(QStringLiteral("inon_uniq")), QStringLiteral("0"));
    EXPECT_EQ(primary.attribute(QStringLiteral("iseq_in_index")), QStringLiteral("1"));
    EXPECT_EQ(primary.attribute(QStringLiteral("iindex_type")), QStringLiteral("BTREE"));
    const QDomElement byName = child(child(tables, QStringLiteral("TABLE"), QStringLiteral("tname"), QStringLiteral("clients"))
                                         .firstChildElement(QStringLiteral("INDEXES")),
                                     QStringLiteral("INDEX"), QStringLiteral("ikey_name"), QStringLiteral("clients_name"));
    // The counterpart of PRIMARY above: an index that allows duplicates carries 1, a unique one 0.
    EXPECT_EQ(byName.attribute(QStringLiteral("inon_uniq")), QStringLiteral("1"));

    // Action flags of the InnoDB foreign keys; none for the key itself.
    const QDomElement constraints = orders.firstChildElement(QStringLiteral("CONSTRAINTS"));
    // One expected constraint: its column, the table it refers to and its ctype. hasType is kept
    // separately because attribute() gives an empty text for a missing attribute as well as for an
    // empty one.
    struct Case
    {
        const char *name;
        const char *column;
        const char *table;
        bool hasType;
        const char *ctype;
    };
    for (const Case &c : {Case{"orders_client_fk", "client", "clients", true, "9"}, Case{"orders_kind_fk", "kind", "kinds", true, "0"},
                          Case{"PRIMARY", "id", "", false, ""}}) {
        const QDomElement field = child(constraints, QStringLiteral("CONSTRAINT"), QStringLiteral("cname"), QString::fromLatin1(c.name))
                                      .firstChildElement(QStringLiteral("C_FIELDS"))
                                      .firstChildElement(QStringLiteral("C_FIELD"));
        // Needed before the comparisons: a null element answers with empty texts, which would
        // satisfy the empty table and ctype expected for PRIMARY.
        ASSERT_FALSE(field.isNull()) << c.name;
        EXPECT_EQ(field.attribute(QStringLiteral("ccolumn_name")), QString::fromLatin1(c.column)) << c.name;
        EXPECT_EQ(field.attribute(QStringLiteral("creferenced_table_name")), QString::fromLatin1(c.table)) << c.name;
        // The referenced schema is the exported one: left empty.
        EXPECT_EQ(field.attribute(QStringLiteral("creferenced_table_schema")), QString()) << c.name;
        EXPECT_EQ(field.hasAttribute(QStringLiteral("ctype")), c.hasType) << c.name;
        EXPECT_EQ(field.attribute(QStringLiteral("ctype")), QString::fromLatin1(c.ctype)) << c.name;
    }
    // Asked directly, the function gives the same 9 that the export wrote as ctype for this
    // constraint.
    EXPECT_EQ(GetConstraintActions(m_dm.get(), m_schema, QStringLiteral("orders"), QStringLiteral("orders_client_fk")), 9);
    EXPECT_TRUE(TableExistsMySql(m_dm.get(), m_schema, QStringLiteral("orders")));
    // client_orders exists in the schema but is a view, as the next test shows, so it does not
    // count as a table.
    EXPECT_FALSE(TableExistsMySql(m_dm.get(), m_schema, QStringLiteral("client_orders")));
    EXPECT_FALSE(TableExistsMySql(m_dm.get(), m_schema, QStringLiteral("absent")));
}

TEST_F(MariaDbExport, ViewsRoutinesAndTriggersReadBackThroughTheReaders)
{
    ExportViewsMySql(m_document, m_dm.get());
    // Only bodies that look like UTF-8 text go to the check.
    QStringList checked;
    // Notes what it was called for and lets the export continue by returning true. The body must
    // contain the Russian words intact, which would fail if the text were decoded wrongly on its
    // way from the server.
    const TStructureCheck check = [&checked](const QString &description, const QString &body) {
        EXPECT_TRUE(body.contains(QStringLiteral("новый заказ"))) << body.toStdString();
        checked << description;
        return true;
    };
    ExportProceduresMySql(m_document, check, m_dm.get());
    ExportFunctionsMySql(m_document, check, m_dm.get());
    ExportTriggersMySql(m_document, check, m_dm.get());
    // The same check went to all three exports, yet only the trigger reached it; the procedure and
    // the function were exported without being checked.
    EXPECT_EQ(checked, QStringList{QStringLiteral("триггер orders_bi")});

    const QDomElement view = child(section("VIEWS"), QStringLiteral("VIEW"), QStringLiteral("vname"), QStringLiteral("client_orders"));
    ASSERT_FALSE(view.isNull());
    const QStringList viewLines = linesOf(view);
    ASSERT_FALSE(viewLines.isEmpty());
    EXPECT_TRUE(viewLines.join(u'\n').contains(QStringLiteral("client_orders"))) << viewLines.join(u'\n').toStdString();

    const QDomElement procedure = child(section("PROCEDURES"), QStringLiteral("PROCEDURE"), QStringLiteral("pname"), QStringLiteral("close_orders"));
    EXPECT_EQ(procedure.attribute(QStringLiteral("pparam_list")), QStringLiteral("IN upto int, OUT closed int"));
    EXPECT_EQ(procedure.attribute(QStringLiteral("pspecific_name")), QStringLiteral("close_orders"));
    EXPECT_EQ(procedure.attribute(QStringLiteral("pdefiner")), QStringLiteral("root@localhost"));
    const QStringList procedureLines = linesOf(procedure);
    ASSERT_FALSE(procedureLines.isEmpty());
    // One parameter a line.
    EXPECT_EQ(procedureLines.mid(0, 5), (QStringList{QStringLiteral("CREATE PROCEDURE \"close_orders\"("), QStringLiteral("IN upto int,"),
                                                    QStringLiteral("OUT closed int"), QStringLiteral(")"), QStringLiteral("SQL SECURITY INVOKER")}))
        << procedureLines.join(u'\n').toStdString();

    const QDomElement function = child(section("FUNCTIONS"), QStringLiteral("FUNCTION"), QStringLiteral("fname"), QStringLiteral("order_count"));
    EXPECT_EQ(function.attribute(QStringLiteral("fparam_list")), QStringLiteral("who int"));
    const QStringList functionLines = linesOf(function);
    // At least three lines must exist before they are read by index.
    ASSERT_GE(functionLines.size(), 3);
    // Unlike the procedure's two parameters, the function's single one stays on the CREATE line.
    EXPECT_EQ(functionLines[0], QStringLiteral("CREATE FUNCTION \"order_count\"(who int)"));
    EXPECT_EQ(functionLines[1], QStringLiteral("RETURNS int(11)"));
    EXPECT_EQ(functionLines[2], QStringLiteral("SQL SECURITY INVOKER"));

    const QDomElement trigger = child(section("TRIGGERS"), QStringLiteral("TRIGGER"), QStringLiteral("trgname"), QStringLiteral("orders_bi"));
    EXPECT_EQ(trigger.attribute(QStringLiteral("trgtiming")), QStringLiteral("BEFORE"));
    EXPECT_EQ(trigger.attribute(QStringLiteral("trgevent")), QStringLiteral("INSERT"));
    EXPECT_EQ(trigger.attribute(QStringLiteral("trgtable")), QStringLiteral("orders"));
    EXPECT_EQ(trigger.attribute(QStringLiteral("tdefiner")), QStringLiteral("root@localhost"));
    EXPECT_EQ(linesOf(trigger).mid(0, 5), (QStringList{QStringLiteral("CREATE"), QStringLiteral("TRIGGER orders_bi"), QStringLiteral("BEFORE INSERT"),
                                                      QStringLiteral("ON orders"), QStringLiteral("FOR EACH ROW")}));

    // The readers find what the export wrote.
    EXPECT_EQ(textsOf(*ListObjectNamesMySql(m_document, 1)), QStringList{QStringLiteral("client_orders")});
    EXPECT_EQ(textsOf(*ListObjectNamesMySql(m_document, 2)), QStringList{QStringLiteral("close_orders")});
    EXPECT_EQ(textsOf(*ListObjectNamesMySql(m_document, 3)), QStringList{QStringLiteral("order_count")});
    // Triggers are listed by table, timing and event, so orders_bi appears as orders_BEFORE_INSERT
    // and not under its own name.
    EXPECT_EQ(textsOf(*ListTriggersMySql(m_document)), QStringList{QStringLiteral("orders_BEFORE_INSERT")});
    // Reads the lines of the function back by kind and name. The returned text has 00000 in front
    // of the line that linesOf gave above without it.
    const auto lines = GetObjectLinesMySql(m_document, 3, QStringLiteral("order_count"), QString());
    // The pointer and then the list are checked first, since both are used without a further test
    // in the comparison that follows.
    ASSERT_TRUE(lines);
    ASSERT_FALSE(lines->Items.empty());
    EXPECT_EQ(lines->Items.front().Text, QStringLiteral("00000CREATE FUNCTION \"order_count\"(who int)"));
}

// A refusing structure check stops the export with its text.
TEST_F(MariaDbExport, ARefusingCheckStopsTheExport)
{
    const TStructureCheck refuse = [](const QString &, const QString &) { return false; };
    try {
        // The trigger export is used because orders_bi is the one object whose body reaches the
        // check, as the previous test shows; a refusal elsewhere would not be triggered.
        ExportTriggersMySql(m_document, refuse, m_dm.get());
        // Reached only when the export returns normally; it fails the test and leaves it.
        FAIL() << "no exception";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Функция проверки структуры преврала обработку"))) << e.what();
    }
}

} // namespace
