#pragma once

// Writes what a tree list shows (band headers, column headers, one row per
// node with the display texts, fonts, colours, alignments, widths and
// heights) into one sheet of a new spreadsheet file.

#include <QFont>
#include <QRgb>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class TcxCustomTreeList;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListNode;
class TcxStyle;
namespace xp {
class Workbook;
class Worksheet;
} // namespace xp

class TcxTreeListExportHelper
{
public:
    struct TBandRect
    {
        qint32 Left = 0, Top = 0, Right = 0, Bottom = 0;
        TcxTreeListBand *Band = nullptr;
    };
    struct TColumnPosition
    {
        qint32 SheetColumn = 0;
        TcxTreeListColumn *Column = nullptr;
    };
    enum class THorz { Left = 1, Center = 2, Right = 3 };
    enum class TVert { Top = 1, Center = 2, Bottom = 3 };
    struct TCellStyle
    {
        QFont Font;
        QRgb Background = qRgb(255, 255, 255);
        QRgb FontColor = qRgb(0, 0, 0);
        bool Bold = false, Italic = false, StrikeOut = false, Underline = false;
        THorz Horz = THorz::Left;
        TVert Vert = TVert::Top;
    };

    explicit TcxTreeListExportHelper(TcxCustomTreeList *TreeList);
    ~TcxTreeListExportHelper();
    TcxTreeListExportHelper(const TcxTreeListExportHelper &) = delete;
    TcxTreeListExportHelper &operator=(const TcxTreeListExportHelper &) = delete;

    // A name over 31 characters is asked again (cancel: nothing written). A
    // file that cannot be created gives the warning and no error.
    void SaveToFile(const QString &SheetName, const QString &FileName);

    // The sheet-name dialog; true with a new name of 1 to 31 characters.
    static bool AskSheetName(QString &SheetName);

    const std::vector<std::unique_ptr<TBandRect>> &BandRects() const { return m_bandRects; }
    const std::vector<std::unique_ptr<TColumnPosition>> &ColumnPositions() const { return m_columns; }
    int HeaderRows() const { return m_headerBottom; }

private:
    void layOut();
    int layOutBand(TcxTreeListBand *Band, int Col, int Level);
    TCellStyle *registerStyle(TcxStyle *Style, int Horz, int Vert, const QString &KeyBase);
    TCellStyle *findStyle(const QString &Key) const;
    void applyStyle(int Row, int Col, const TCellStyle *Style);
    void writeBandHeaders(int Row);
    void writeColumnHeaders(int Row);
    void writeNodeRows(TcxTreeListNode *Node, int &Row);

    TcxCustomTreeList *m_treeList;
    std::unique_ptr<xp::Workbook> m_workbook;
    xp::Worksheet *m_sheet = nullptr;
    std::vector<std::unique_ptr<TBandRect>> m_bandRects;
    std::vector<std::unique_ptr<TColumnPosition>> m_columns;
    // Keys compare without letter case: stored in lower case.
    std::map<QString, std::unique_ptr<TCellStyle>> m_styles;
    qint32 m_headerRight = 0;
    qint32 m_headerBottom = 0;
    qint32 m_pixelsPerInch = 96;
};
