#pragma once

#include "ReportObjects.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace xp::report {

class ReportDataSet;

// A cross table over one dataset: a row per distinct value of the row
// field, a column per distinct value of the column field (both in the order
// the rows bring them), each cell the sum of the value field or its texts.
// Its rows follow the band it stands on; columns that do not fit the page's
// width continue on the next page, the row headers repeated.
class CrossTab : public ReportObject
{
public:
    QString kindName() const override { return QStringLiteral("CrossTab"); }

    QString dataSet;
    QString rowField;
    QString columnField;
    QString valueField;
    CrossTabCells cells = CrossTabCells::Sum;
    // Sum cells only: a total column at the right, a total row at the bottom.
    bool rowTotals = false;
    bool columnTotals = false;
    QString cornerText;
    QString totalText = QStringLiteral("Итого");
    double rowHeaderWidth = 120;
    double cellWidth = 60;
    double cellHeight = 20;
    FontSpec font;

    void saveAttributes(AttributeList &out) const override;
    void loadAttributes(AttributeList &in) override;

    // The table's texts: row 0 holds the corner, the column headers and the
    // total caption; column 0 the row headers and the total caption.
    struct Grid
    {
        QStringList columnHeaders; // data columns only
        std::vector<std::vector<QString>> rows; // each: header, cells..., [total]
        std::vector<QString> totalRow;           // empty without column totals
    };
    // Reads the dataset from its first row to its end. Raises EReportError
    // for a missing field.
    Grid compute(ReportDataSet &source) const;
};

} // namespace xp::report
