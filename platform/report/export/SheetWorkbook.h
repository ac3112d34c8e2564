#pragma once

#include "Workbook.h"

namespace xp::report {

class PreparedReport;

// The prepared pages as a workbook: one sheet per page, named after the
// page (valid and unique), cells from the page's grid with the memos' fonts,
// fills, frames and alignments; an object over several cells is a merged
// range; pictures, lines and shapes are pictures over the cells. No
// pages: one empty sheet, so the file is still a workbook.
xp::Workbook reportWorkbook(const PreparedReport &pages);

} // namespace xp::report
