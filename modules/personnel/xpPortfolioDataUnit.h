#pragma once

#include <QVariant>

// Whether the portfolio row holds text on its administration pages (any of
// its 37 text columns not blank); the personal files refuse to delete such a
// portfolio and the portfolio form keeps its year.
bool PortfolioHasData(const QVariant &Key);
