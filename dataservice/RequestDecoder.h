#pragma once

#include "CommandHandler.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace xp::ds {

// A payload that cannot be read as a request.
class DecodeError : public std::runtime_error
{
public:
    explicit DecodeError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Limits of what one request may hold; payload length is bounded before this.
constexpr int MaxRequestVars = 32;
constexpr int MaxRequestColumns = 1600;

// Decodes one request payload. Pure: no state, no side effects; every length
// is checked against the bytes there are. An empty payload is an empty
// request. Variables and rows are read the way the client writes them:
// "Vars" by element kind (null and unknown kinds give no variable), the
// columns of "DataStruct" (entries without a text Name or with a Type or
// Size that is not an integer are skipped), the rows of "Data" matched to
// columns by position, then by name ignoring case. The client leaves
// "DataStruct" empty: the columns are then the row elements' names in order
// of appearance, typed by their element kind. Throws DecodeError.
RequestData decodeRequest(const char *data, qsizetype size);
inline RequestData decodeRequest(const QByteArray &payload)
{
    return decodeRequest(payload.constData(), payload.size());
}

} // namespace xp::ds
