#pragma once
// A BSON document as a plain tree, and its building through libbson: the
// outside reference that the interop tests and the BSON benchmark compare
// our unit with.
#include "BSON.h"

#include <QDateTime>
#include <bson/bson.h>

#include <cstring>
#include <string>
#include <vector>

namespace xp::testing {

struct BsonNode
{
    quint8 kind = 0;
    std::string name;
    std::string text;  // string, code, symbol, regex pattern, namespace, binary bytes
    std::string text2; // regex options
    qint64 i = 0;      // int32, int64, boolean, date-time (ms), binary subtype
    double d = 0;
    TBSONObjectID oid{};
    QDateTime dt;                   // the date-time of i, for builders that take one
    std::vector<BsonNode> children; // document, array, scope
};

// Appends the nodes to b; false when a node has a kind libbson is not asked
// to build here.
inline bool buildLibbson(bson_t *b, const std::vector<BsonNode> &nodes)
{
    bool known = true;
    for (const BsonNode &n : nodes) {
        const char *key = n.name.c_str();
        const int len = int(n.name.size());
        switch (n.kind) {
        case 1: bson_append_double(b, key, len, n.d); break;
        case 2: bson_append_utf8(b, key, len, n.text.data(), int(n.text.size())); break;
        case 3:
        case 4: {
            bson_t child;
            if (n.kind == 3)
                bson_append_document_begin(b, key, len, &child);
            else
                bson_append_array_begin(b, key, len, &child);
            known = buildLibbson(&child, n.children) && known;
            if (n.kind == 3)
                bson_append_document_end(b, &child);
            else
                bson_append_array_end(b, &child);
            break;
        }
        case 5:
            bson_append_binary(b, key, len, bson_subtype_t(n.i), reinterpret_cast<const uint8_t *>(n.text.data()),
                               uint32_t(n.text.size()));
            break;
        case 7: {
            bson_oid_t oid;
            std::memcpy(oid.bytes, n.oid.data(), 12);
            bson_append_oid(b, key, len, &oid);
            break;
        }
        case 8: bson_append_bool(b, key, len, n.i != 0); break;
        case 9: bson_append_date_time(b, key, len, n.i); break;
        case 10: bson_append_null(b, key, len); break;
        case 11: bson_append_regex(b, key, len, n.text.c_str(), n.text2.c_str()); break;
        case 12: {
            bson_oid_t oid;
            std::memcpy(oid.bytes, n.oid.data(), 12);
            bson_append_dbpointer(b, key, len, n.text.c_str(), &oid);
            break;
        }
        case 13: bson_append_code(b, key, len, n.text.c_str()); break;
        case 14: bson_append_symbol(b, key, len, n.text.data(), int(n.text.size())); break;
        case 15: {
            bson_t scope;
            bson_init(&scope);
            known = buildLibbson(&scope, n.children) && known;
            bson_append_code_with_scope(b, key, len, n.text.c_str(), &scope);
            bson_destroy(&scope);
            break;
        }
        case 16: bson_append_int32(b, key, len, int32_t(n.i)); break;
        case 18: bson_append_int64(b, key, len, n.i); break;
        case 127: bson_append_maxkey(b, key, len); break;
        case 255: bson_append_minkey(b, key, len); break;
        default: known = false;
        }
    }
    return known;
}

} // namespace xp::testing
