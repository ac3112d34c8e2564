#pragma once

#include <QString>
#include <QStringList>

namespace xp::ds {

// Cuts a script at every occurrence of delimiter that stands outside string
// literals ('...', E'...'), quoted identifiers ("..."), dollar-quoted bodies
// ($tag$...$tag$) and comments (-- to the line end, nested /* */). Pieces
// are trimmed; empty ones are dropped. An empty delimiter gives the whole
// text as one piece.
QStringList splitSqlScript(const QString &sql, const QString &delimiter);

} // namespace xp::ds
