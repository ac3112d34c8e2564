#pragma once

#include <memory>
#include <vector>

namespace xp::report {

class Report;
struct PreparedPage;

// One preparation of a report: lays its bands out on sheets with the rows of
// its datasets. Used by Report::prepare; the pages come back only when the
// whole preparation succeeded.
class Preparer
{
public:
    explicit Preparer(Report &report);
    ~Preparer();

    std::vector<PreparedPage> run();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace xp::report
