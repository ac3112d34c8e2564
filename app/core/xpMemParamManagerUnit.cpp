/*
 * Keeps named values as an ordered list of pairs and can fill it from the database. SetParam is
 * the one way in: Assign and LoadFromQueries both go through it, so uniqueness of names and the
 * conversion of texts hold whatever the source. LoadFromQueries joins all sub-queries into one
 * statement, checks the result and then stores its columns.
 */
#include "xpMemParamManagerUnit.h"

#include "Exception.h"
#include "SqlScanner.h"
#include "StringList.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QSet>

namespace {

// Brings the three text kinds to one QString form; any other value passes through unchanged.
QVariant normalized(const QVariant &value)
{
    switch (xp::varKind(value)) {
    case xp::TVarKind::String:
    case xp::TVarKind::UString:
    case xp::TVarKind::OleStr:
        return QVariant(xp::varToStr(value));
    default:
        return value;
    }
}

// A field's value typed by the field's type.
QVariant fieldParam(const TField &f)
{
    switch (f.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return QVariant(qint32(f.AsInteger()));
    case ftBoolean:
        return QVariant(f.AsBoolean());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return QVariant(f.AsFloat());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        // A null date is stored as day 0, not as a null variant.
        return f.IsNull() ? xp::varFromDateTime(0) : xp::varFromDateTime(xp::dateTimeToDays(f.AsDateTime()));
    default:
        return QVariant(f.AsString());
    }
}

} // namespace

int TxpMemParamManager::IndexOf(const QString &Name) const
{
    for (int i = 0; i < m_pairs.size(); ++i)
        if (m_pairs.at(i).first.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TxpMemParamManager::SetParam(const QVariant &Name, const QVariant &Value)
{
    const QString name = xp::varToStr(Name);
    const int i = IndexOf(name);
    if (i >= 0)
        m_pairs[i].second = normalized(Value);
    else
        m_pairs.append({name, normalized(Value)});
}

QVariant TxpMemParamManager::GetParam(const QVariant &Name) const
{
    const QString name = xp::varToStr(Name);
    const int i = IndexOf(name);
    if (i < 0)
        throw Exception(QStringLiteral("Не найден параметр ") + name);
    return m_pairs.at(i).second;
}

void TxpMemParamManager::Assign(const TxpMemParamManager *Source)
{
    if (!Source)
        return;
    // Merges: names already here take the value of Source but keep their position, and names
    // Source lacks stay.
    for (const auto &[name, value] : Source->m_pairs)
        SetParam(name, value);
}

QString TxpMemParamManager::EscapeSemicolonsInLiterals(const QString &Text)
{
    return xp::escapeSemicolonsInLiterals(Text);
}

void TxpMemParamManager::LoadFromQueries(const QString &Text)
{
    QStringList queries;
    // Escaping comes before the split, so that a semicolon within a literal does not cut a
    // sub-query in two.
    for (const QString &part : xp::splitDelimited(EscapeSemicolonsInLiterals(Text), u';', u'"', true)) {
        const QString q = part.trimmed();
        if (!q.isEmpty())
            queries.append(q);
    }
    if (queries.isEmpty())
        throw Exception(QStringLiteral("Запрос параметров: список подзапросов пуст"));
    // The dummy row anchors the joins: LEFT JOIN with ON TRUE keeps it even when a sub-query finds
    // nothing, whose columns then come back null.
    QString sql = QStringLiteral("SELECT * FROM (SELECT 1) as dummy");
    for (int i = 0; i < queries.size(); ++i) {
        QString q = queries.at(i);
        if (!q.toLower().contains(QLatin1String("limit")))
            q += QLatin1String(" LIMIT 1");
        // One arg call: a "%1" inside the sub-query (a LIKE pattern, say) stays as it is.
        sql += QStringLiteral("\r\nLEFT JOIN LATERAL (%1) q%2 ON TRUE").arg(q, QString::number(i + 1));
    }
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        throw Exception(QStringLiteral("Запрос параметров: нет модуля данных"));
    const std::unique_ptr<TqdmQuery> ds = dm->CreateDataSetFromSQL(sql);
    // A sub-query that brings its own limit above 1 can multiply the row, which ends here.
    if (ds->RecordCount() != 1)
        throw Exception(QStringLiteral("Запрос параметров: количество записей (%1) ").arg(ds->RecordCount()));
    // SetParam would let a later column silently overwrite a namesake, so duplicates raise. The
    // check finishes before the first SetParam, leaving the parameters untouched on failure.
    QSet<QString> seen;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const QString lower = ds->Fields()[i]->FieldName().toLower();
        if (seen.contains(lower))
            throw Exception(QStringLiteral("Запрос параметров: дублирующееся имя поля: \"%1\"")
                                .arg(ds->Fields()[i]->FieldName()));
        seen.insert(lower);
    }
    ds->First();
    // Column 0 is the constant 1 of the dummy row and is no parameter.
    for (int i = 1; i < ds->FieldCount(); ++i) {
        const TField &f = *ds->Fields()[i];
        SetParam(f.FieldName(), fieldParam(f));
    }
}
