#pragma once

// The services the curriculum plan asks of modules built above it, provided
// by their entry points (see TModuleRegistry::Provide) and found with
// xp::service<T>(); none when the owner is not in the build.

#include <QString>

#include <functional>

namespace xp {

// Distributes Total over the rows (id, name, share) of ItemSql: on OK the SQL
// text of a derived table (id, value), empty when cancelled (work programmes).
struct TDistributeDialog
    : std::function<QString(const QString &Caption, const QString &HeaderText, const QString &ItemSql, int Total)>
{
    using std::function<QString(const QString &, const QString &, const QString &, int)>::function;
};

} // namespace xp
