#pragma once

#include "BufDataset.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace xp {

// A parsed dataset filter expression (see TBufDataset::SetFilter). Field names
// are resolved when a row is tested, so renaming a field is seen.
class TFilterExpression
{
public:
    // Raises EDatabaseError naming the place of a syntax error.
    explicit TFilterExpression(const QString &text);
    ~TFilterExpression();

    bool Accepts(const TBufDataset &dataSet, const std::vector<QVariant> &row,
                 TFilterOptions options) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace xp
