// The cases of check-arg-chains.py: each line an offending .arg( stands on
// carries the mark; every other chain here must pass. Not compiled.
#include "ModuleSql.h"

namespace {

QString fixtureStr(const QString &Text) { return SqlStringLiteral(Text); }
int fixtureCount(const QString &Name)
{
    return xp::sqlInt(QStringLiteral("select count(*) from t where name = %1").arg(SqlStringLiteral(Name)));
}

} // namespace

struct Row
{
    QString name, note;
    int id = 0, order = 0;
    QString Columns() const
    {
        QString s = QStringLiteral("name=%1, note=%2").arg(SqlStringLiteral(name), SqlStringLiteral(note));
        if (order > 0)
            s += QStringLiteral(", d_order=%1").arg(order);
        return s;
    }
    QString Flag() const
    {
        if (id == 0)
            return QStringLiteral("null");
        return QString::number(id);
    }
};

void offences(const Row &r, const QVariant &v, TxpDataModule &dm)
{
    const int big = 1'000'000;
    const QString quoted = SqlStringLiteral(r.name);
    auto lit = [](const QString &Text) { return SqlStringLiteral(Text); };
    QStringList out;
    out << QStringLiteral("update t set name=%1 where id=%2").arg(SqlStringLiteral(r.name)).arg(r.id); // arg-chain
    out << QStringLiteral("insert into t values (%1, %2, %3)")
               .arg(QString::number(r.id), qdmDataSet::SqlStringLiteral(r.note)) // arg-chain
               .arg(big);
    out << QStringLiteral("select %1, %2").arg(qdmDataSet::VariantAsSQL(v)).arg(r.order); // arg-chain
    out << QStringLiteral("select %1 where %2")
               .arg(xp::sqlText(QStringLiteral("select name from t limit 1"))) // arg-chain
               .arg(r.id);
    out << QStringLiteral("update t set name=%1 where id=%2").arg(fixtureStr(r.name)).arg(r.id); // arg-chain
    out << QStringLiteral("update t set note=%1 where id=%2").arg(lit(r.note)).arg(r.id); // arg-chain
    out << QStringLiteral("update t set %1 where id=%2").arg(r.Columns()).arg(r.id); // arg-chain
    out << QStringLiteral("update t set name=%1 where id=%2").arg(quoted).arg(r.id); // arg-chain
    out << QStringLiteral("update t set name=%1 /* ) */ where id=%2")
               .arg(r.name.isEmpty() ? QStringLiteral("null") : SqlStringLiteral(r.name)) // arg-chain
               // a comment between the calls
               .arg(r.id);
    out << QStringLiteral("update t set d_order=%1, name=%2 where id=%3")
               .arg(r.order)
               .arg(SqlStringLiteral(r.name)) // arg-chain
               .arg(r.id);
    out << QStringLiteral("update t set name=%1 where id=%2").arg(QStringLiteral("upper(") + SqlStringLiteral(r.name) + u')').arg(r.id); // arg-chain
    dm.ExecuteSQL(out.join(u' '));
}

void passes(const Row &r, TxpDataModule &dm)
{
    QStringList out;
    // The quoted value goes in last, or with the others in one call.
    out << QStringLiteral("update t set d_order=%1, name=%2").arg(r.order).arg(SqlStringLiteral(r.name));
    out << QStringLiteral("update t set name=%1 where id=%2").arg(SqlStringLiteral(r.name), QString::number(r.id));
    out << xp::format(QStringLiteral("update t set name=%s where id=%d"), {SqlStringLiteral(r.name), r.id});
    // Texts and comments that only look like a chain: .arg(SqlStringLiteral(x)).arg(y)
    out << QStringLiteral(".arg(SqlStringLiteral(x)).arg(y)").arg(r.id).arg(r.order);
    out << QString::fromUtf8(R"(.arg(SqlStringLiteral(x)).arg(")").arg(r.id).arg(r.order);
    out << QStringLiteral("'%1'").arg(r.id).arg(QChar(u'\'')).arg(r.order);
    /* .arg(SqlStringLiteral(r.name)).arg(r.id) */
    // A number read by a query that took a quoted value is no quoted value.
    const qint32 id = xp::sqlInt(QStringLiteral("select id from t where name = %1").arg(SqlStringLiteral(r.name)));
    out << QStringLiteral("update t set d_order=%1 where id=%2").arg(id).arg(r.order);
    out << QStringLiteral("update t set n=%1 where id=%2").arg(fixtureCount(r.name)).arg(r.id);
    out << QStringLiteral("update t set flag=%1 where id=%2").arg(r.Flag()).arg(r.id);
    // One quoted value and nothing after it.
    out << QStringLiteral("name=%1").arg(SqlStringLiteral(r.name)).trimmed();
    dm.ExecuteSQL(out.join(u' '));
}
