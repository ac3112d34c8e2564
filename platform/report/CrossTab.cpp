#include "CrossTab.h"

#include "ObjectsEnum.h"
#include "ReportDataSet.h"
#include "ReportError.h"
#include "Variants.h"

#include <QHash>
#include <QLocale>

namespace xp::report {

namespace {

constexpr ObjectsEnumName<CrossTabCells> kCrossTabCellNames[] = {
    {CrossTabCells::Sum, "Sum"}, {CrossTabCells::Text, "Text"}};

QString crossTabNumber(double v)
{
    if (v == double(qlonglong(v)))
        return QString::number(qlonglong(v));
    return QLocale::c().toString(v, 'f', 2);
}

} // namespace

void CrossTab::saveAttributes(AttributeList &out) const
{
    ReportObject::saveAttributes(out);
    out.putText(QStringLiteral("DataSet"), dataSet);
    out.putText(QStringLiteral("RowField"), rowField);
    out.putText(QStringLiteral("ColumnField"), columnField);
    out.putText(QStringLiteral("ValueField"), valueField);
    putObjectsEnum(out, QStringLiteral("Cells"), kCrossTabCellNames, cells, CrossTabCells::Sum);
    out.putBool(QStringLiteral("RowTotals"), rowTotals, false);
    out.putBool(QStringLiteral("ColumnTotals"), columnTotals, false);
    out.putText(QStringLiteral("CornerText"), cornerText);
    out.putText(QStringLiteral("TotalText"), totalText, QStringLiteral("Итого"));
    out.putNumber(QStringLiteral("RowHeaderWidth"), rowHeaderWidth, 120);
    out.putNumber(QStringLiteral("CellWidth"), cellWidth, 60);
    out.putNumber(QStringLiteral("CellHeight"), cellHeight, 20);
    const FontSpec def;
    out.putText(QStringLiteral("Font.Name"), font.name, def.name);
    out.putNumber(QStringLiteral("Font.Size"), font.size, def.size);
}

void CrossTab::loadAttributes(AttributeList &in)
{
    ReportObject::loadAttributes(in);
    in.take(QStringLiteral("DataSet"), dataSet);
    in.take(QStringLiteral("RowField"), rowField);
    in.take(QStringLiteral("ColumnField"), columnField);
    in.take(QStringLiteral("ValueField"), valueField);
    takeObjectsEnum(in, QStringLiteral("Cells"), kCrossTabCellNames, cells);
    in.takeBool(QStringLiteral("RowTotals"), rowTotals);
    in.takeBool(QStringLiteral("ColumnTotals"), columnTotals);
    in.take(QStringLiteral("CornerText"), cornerText);
    in.take(QStringLiteral("TotalText"), totalText);
    in.takeNumber(QStringLiteral("RowHeaderWidth"), rowHeaderWidth);
    in.takeNumber(QStringLiteral("CellWidth"), cellWidth);
    in.takeNumber(QStringLiteral("CellHeight"), cellHeight);
    in.take(QStringLiteral("Font.Name"), font.name);
    in.takeNumber(QStringLiteral("Font.Size"), font.size);
}

CrossTab::Grid CrossTab::compute(ReportDataSet &source) const
{
    for (const QString &f : {rowField, columnField, valueField})
        if (!source.hasField(f))
            throw EReportError(QStringLiteral("В наборе данных \"%1\" нет поля \"%2\" (кросс-таблица \"%3\")")
                                   .arg(source.userName, f, name));
    QStringList rowKeys;
    QStringList columnKeys;
    QHash<QString, int> rowIndex;
    QHash<QString, int> columnIndex;
    QHash<QPair<int, int>, double> sums;
    QHash<QPair<int, int>, QStringList> texts;
    auto keyText = [](const QVariant &v) { return xp::varIsEmptyOrNull(v) ? QString() : v.toString(); };
    for (source.first(); !source.eof(); source.next()) {
        const QString r = keyText(source.value(rowField));
        const QString c = keyText(source.value(columnField));
        auto ri = rowIndex.constFind(r);
        if (ri == rowIndex.constEnd()) {
            ri = rowIndex.insert(r, int(rowKeys.size()));
            rowKeys << r;
        }
        auto ci = columnIndex.constFind(c);
        if (ci == columnIndex.constEnd()) {
            ci = columnIndex.insert(c, int(columnKeys.size()));
            columnKeys << c;
        }
        const QVariant v = source.value(valueField);
        if (xp::varIsEmptyOrNull(v))
            continue;
        const QPair<int, int> at(*ri, *ci);
        if (cells == CrossTabCells::Sum) {
            sums[at] += v.toDouble();
        } else {
            QStringList &list = texts[at];
            if (!list.contains(v.toString()))
                list << v.toString();
        }
    }
    const bool sum = cells == CrossTabCells::Sum;
    Grid g;
    g.columnHeaders = columnKeys;
    std::vector<double> columnSums(size_t(columnKeys.size()), 0);
    double grand = 0;
    for (int r = 0; r < rowKeys.size(); ++r) {
        std::vector<QString> row{rowKeys[r]};
        double rowSum = 0;
        for (int c = 0; c < columnKeys.size(); ++c) {
            const QPair<int, int> at(r, c);
            if (sum) {
                auto it = sums.constFind(at);
                row.push_back(it == sums.constEnd() ? QString() : crossTabNumber(*it));
                const double v = it == sums.constEnd() ? 0 : *it;
                rowSum += v;
                columnSums[size_t(c)] += v;
            } else {
                row.push_back(texts.value(at).join(QStringLiteral(", ")));
            }
        }
        if (sum && rowTotals)
            row.push_back(crossTabNumber(rowSum));
        grand += rowSum;
        g.rows.push_back(std::move(row));
    }
    if (sum && columnTotals && !g.rows.empty()) {
        g.totalRow.push_back(totalText);
        for (double v : columnSums)
            g.totalRow.push_back(crossTabNumber(v));
        if (rowTotals)
            g.totalRow.push_back(crossTabNumber(grand));
    }
    return g;
}

} // namespace xp::report
