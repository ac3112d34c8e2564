#include "ChangeLogTriggers.h"

#include <QRegularExpression>

namespace xp::changelog {

namespace {

// Substitutes "%N:s" in one pass, so that a substituted text is never
// scanned again.
QString formatText(const QString &Format, const QStringList &Args)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d):s"));
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(Format); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(Format).mid(from, m.capturedStart() - from);
        out += Args.value(m.captured(1).toInt());
        from = m.capturedEnd();
    }
    out += QStringView(Format).mid(from);
    return out;
}

QString lines(std::initializer_list<const char *> Lines)
{
    QStringList out;
    for (const char *l : Lines)
        out << QString::fromUtf8(l);
    return out.join(QStringLiteral("\r\n"));
}

// The connection's own LocalInfo: pg_class would also see the temporary
// tables of other connections, and the first branch would then fail.
constexpr const char *LocalInfoTest = " IF to_regclass('pg_temp.localinfo') IS NOT NULL THEN ";

// The lines of a function body between its $BODY$ markers.
QStringList insertOrUpdateBody(bool Update)
{
    QStringList body;
    for (const char *l : {
             "DECLARE log_ID integer; ",
             "BEGIN ",
             LocalInfoTest,
             " INSERT INTO xp_log (operation,tablename,tablekey,who,\"When\",description, \"MacAddress\") ",
             " SELECT 'insert', '%0:s', NEW.%1:s, concat_ws(' @ ',u.UserLogin,u.HostIP) as who, NOW(),",
             " left(concat_ws(';':: character varying, ",
             " %3:s), 200), u.MacAddress ",
             "FROM LocalInfo u ",
             "RETURNING idlog INTO log_ID; ",
             "ELSE ",
             " INSERT INTO xp_log (operation,tablename,tablekey,who,\"When\",description, \"MacAddress\") ",
             " SELECT 'insert', '%0:s', NEW.%1:s, concat_ws(' @ ',u.UserLogin,u.HostIP) as who, NOW(),",
             " left(concat_ws(';':: character varying, ",
             Update ? " %3:s), 200), NULL as MacAddress " : " %3:s), 200), null as MacAddress ",
             "FROM (SELECT 'Web'::character varying as UserLogin, NULL::character varying as HostIP) u ",
             "RETURNING idlog INTO log_ID; ",
             "END IF; ",
             " %2:s ",
             "RETURN NEW; ",
             "END; ",
         })
        body << QString::fromUtf8(l);
    if (Update)
        body.replaceInStrings(QStringLiteral("'insert'"), QStringLiteral("'update'"));
    return body;
}

QStringList deleteBody()
{
    QStringList body;
    for (const char *l : {
             "DECLARE log_ID integer; ",
             "BEGIN ",
             LocalInfoTest,
             " INSERT INTO xp_log (operation,tablename,tablekey,who,\"When\",description,\"MacAddress\") ",
             " SELECT 'delete', '%0:s', OLD.%1:s, concat_ws(' @ ',u.UserLogin,u.HostIP) as who , NOW(), '',u.MacAddress ",
             "FROM    LocalInfo u ",
             "RETURNING idlog INTO log_ID; ",
             "ELSE ",
             " INSERT INTO xp_log (operation,tablename,tablekey,who,\"When\",description,\"MacAddress\") ",
             " SELECT 'delete', '%0:s', OLD.%1:s, concat_ws(' @ ',u.UserLogin,u.HostIP) as who , NOW(), '', null as MacAddress ",
             "FROM    (SELECT 'Web'::character varying as UserLogin, NULL::character varying as HostIP) u ",
             "RETURNING idlog INTO log_ID; ",
             "END IF; ",
             "RETURN NEW; ",
             "END; ",
         })
        body << QString::fromUtf8(l);
    return body;
}

const QString LineBreak = QStringLiteral("\r\n");

QString insertOrUpdateFormat(bool Update)
{
    const QString header = QStringLiteral(
        "DROP FUNCTION IF EXISTS \"trigger_LOG_%0:s_insert\"(); CREATE OR REPLACE FUNCTION \"trigger_LOG_%0:s_insert\"()   RETURNS trigger AS $BODY$ ");
    const QString trailer = Update
        ? QStringLiteral("$BODY$   LANGUAGE plpgsql VOLATILE  COST 100; ALTER FUNCTION \"trigger_LOG_%0:s_update\"()  OWNER TO postgres; DROP TRIGGER IF EXISTS \"%0:s_update_log\" ON \"%0:s\"; CREATE TRIGGER \"%0:s_update_log\"   AFTER UPDATE ON \"%0:s\"   FOR EACH ROW EXECUTE PROCEDURE \"trigger_LOG_%0:s_update\"(); ")
        : QStringLiteral("$BODY$   LANGUAGE plpgsql VOLATILE  COST 100; ALTER FUNCTION \"trigger_LOG_%0:s_insert\"()  OWNER TO postgres; DROP TRIGGER IF EXISTS \"%0:s_insert_log\" ON \"%0:s\"; CREATE TRIGGER \"%0:s_insert_log\"   AFTER INSERT  ON \"%0:s\"   FOR EACH ROW  EXECUTE PROCEDURE \"trigger_LOG_%0:s_insert\"(); ");
    QString f = header + LineBreak + insertOrUpdateBody(Update).join(LineBreak) + LineBreak + trailer;
    if (Update)
        f.replace(QStringLiteral("_insert\""), QStringLiteral("_update\""));
    return f;
}

// The updater's form: names unquoted, trigger and function dropped first,
// "$BODY$ " on a line of its own, no older trigger names.
QString updaterFormat(const QString &Event, const QStringList &Body, const QString &CreateTrigger)
{
    QString f = QStringLiteral(" DROP TRIGGER IF EXISTS %0:s_EVENT_log ON %0:s CASCADE; ") + LineBreak
        + QStringLiteral("DROP FUNCTION IF EXISTS trigger_LOG_%0:s_EVENT() CASCADE; ") + LineBreak
        + QStringLiteral("CREATE OR REPLACE FUNCTION trigger_LOG_%0:s_EVENT()   RETURNS trigger AS ") + LineBreak
        + QStringLiteral("$BODY$ ") + LineBreak + Body.join(LineBreak) + LineBreak
        + QStringLiteral("$BODY$   LANGUAGE plpgsql VOLATILE  COST 100;") + LineBreak
        + QStringLiteral(" ALTER FUNCTION trigger_LOG_%0:s_EVENT()  OWNER TO postgres;") + LineBreak;
    f.replace(QStringLiteral("EVENT"), Event);
    return f + CreateTrigger;
}

QString valueList(const QStringList &Fields)
{
    QString out = QStringLiteral("NULL");
    for (const QString &f : Fields)
        out += formatText(QStringLiteral(", (new.\"%0:s\"::character varying)"), {f}) + QStringLiteral("\r\n");
    return out;
}

QString blocks(const QStringList &Fields, bool Update)
{
    const QString format =
        Update ? lines({"IF (NEW.\"%0:s\"<>OLD.\"%0:s\") OR (NEW.\"%0:s\" IS NULL AND OLD.\"%0:s\" IS NOT NULL) OR (NEW.\"%0:s\" IS NOT NULL AND OLD.\"%0:s\" IS NULL) THEN ",
                        "INSERT INTO xp_log_fields(idlog,fname,fold,fnew) ",
                        "VALUES (log_ID,'%0:s',NULL,left(NEW.\"%0:s\"::character varying, 255)); ", "END IF;"})
               : lines({"IF NEW.\"%0:s\" IS NOT NULL THEN ", "INSERT INTO xp_log_fields(idlog,fname,fold,fnew)",
                        "\tVALUES (log_ID,'%0:s',NULL,left(NEW.\"%0:s\"::character varying, 255));", "END IF;"});
    QString out;
    for (const QString &f : Fields)
        out += formatText(format, {f});
    return out;
}

} // namespace

bool IsPlainName(const QString &Name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(Name).hasMatch();
}

QStringList PlainNames(const QStringList &Fields, QStringList &Refused)
{
    QStringList out;
    for (const QString &f : Fields)
        (IsPlainName(f) ? out : Refused) << f;
    return out;
}

QString InsertFunctionText(const QString &Table, const QString &Key, const QStringList &Fields)
{
    return formatText(insertOrUpdateFormat(false), {Table, Key, blocks(Fields, false), valueList(Fields)});
}

QString UpdateFunctionText(const QString &Table, const QString &Key, const QStringList &Fields)
{
    return formatText(insertOrUpdateFormat(true), {Table, Key, blocks(Fields, true), valueList(Fields)});
}

QString DeleteFunctionText(const QString &Table, const QString &Key)
{
    return formatText(
        QStringLiteral("DROP FUNCTION IF EXISTS \"trigger_LOG_%0:s_delete\"(); CREATE OR REPLACE FUNCTION \"trigger_LOG_%0:s_delete\"()   RETURNS trigger AS $BODY$ ")
            + LineBreak + deleteBody().join(LineBreak) + LineBreak
            + QStringLiteral("$BODY$   LANGUAGE plpgsql VOLATILE  COST 100; ALTER FUNCTION \"trigger_LOG_%0:s_delete\"()  OWNER TO postgres; DROP TRIGGER IF EXISTS \"%0:s_delete_log\" ON \"%0:s\"; CREATE TRIGGER \"%0:s_delete_log\"   AFTER DELETE  ON \"%0:s\"   FOR EACH ROW  EXECUTE PROCEDURE \"trigger_LOG_%0:s_delete\"(); "),
        {Table, Key});
}

QString UpdaterInsertText(const QString &Table, const QString &Key, const QStringList &Fields)
{
    return formatText(updaterFormat(QStringLiteral("insert"), insertOrUpdateBody(false),
                                    QStringLiteral(" CREATE TRIGGER %0:s_insert_log   AFTER INSERT  ON %0:s   FOR EACH ROW  EXECUTE PROCEDURE trigger_LOG_%0:s_insert(); ")),
                      {Table, Key, blocks(Fields, false), valueList(Fields)});
}

QString UpdaterUpdateText(const QString &Table, const QString &Key, const QStringList &Fields)
{
    return formatText(updaterFormat(QStringLiteral("update"), insertOrUpdateBody(true),
                                    QStringLiteral(" CREATE TRIGGER %0:s_update_log   AFTER UPDATE ON %0:s   FOR EACH ROW EXECUTE PROCEDURE trigger_LOG_%0:s_update(); ")),
                      {Table, Key, blocks(Fields, true), valueList(Fields)});
}

QString UpdaterDeleteText(const QString &Table, const QString &Key)
{
    return formatText(updaterFormat(QStringLiteral("delete"), deleteBody(),
                                    QStringLiteral(" CREATE TRIGGER %0:s_delete_log   AFTER DELETE  ON %0:s   FOR EACH ROW  EXECUTE PROCEDURE trigger_LOG_%0:s_delete(); ")),
                      {Table, Key});
}

QString DropTriggersText(const QString &Table)
{
    // The name stands only inside double quotes here: doubled, any name
    // stays one identifier (the triggers of an unfit name are dropped too).
    const QString name = QString(Table).replace(u'"', QStringLiteral("\"\""));
    return formatText(QStringLiteral(" DROP TRIGGER IF EXISTS \"%0:s_insert_log\" ON \"%0:s\";  DROP TRIGGER IF EXISTS \"%0:s_delete_log\" ON \"%0:s\";  DROP TRIGGER IF EXISTS \"%0:s_update_log\" ON \"%0:s\";  DROP TRIGGER IF EXISTS \"xp_%0:s_insert_log\" ON \"%0:s\";  DROP TRIGGER IF EXISTS \"xp_%0:s_delete_log\" ON \"%0:s\";  DROP TRIGGER IF EXISTS \"xp_%0:s_update_log\" ON \"%0:s\"; "),
                      {name});
}

} // namespace xp::changelog
