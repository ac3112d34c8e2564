#pragma once

#include "ReportObjects.h"

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace xp::report {

// The one device text is measured on: an off-screen image at 96 dpi, so that
// layout is the same offscreen, in the preview and in the PDF.
QPaintDevice *measureDevice();

// A memo's text laid out in lines at a width (engine pixels). Line breaks
// (CR LF, LF or CR) end paragraphs; blanks print as given.
class MemoLayout
{
public:
    struct LineInfo
    {
        qsizetype start = 0; // in the original text
        qsizetype end = 0;   // after the line's last character
        double top = 0;
        double height = 0;
        double naturalWidth = 0;
        bool paragraphStart = false;
    };

    MemoLayout(const QString &text, const FontSpec &font, double width, bool wordWrap, bool wordBreak, HAlign align);
    ~MemoLayout();

    const QString &text() const { return m_text; }
    const std::vector<LineInfo> &lines() const { return m_lines; }
    double height() const { return m_height; }
    double naturalWidth() const { return m_naturalWidth; }
    // The text from line index on, and the text before it, without the line
    // break between them.
    QString textFrom(size_t line) const;
    QString textBefore(size_t line) const;
    // Draws the lines from (x, y) with the painter's pen; lines from..to-1.
    void draw(QPainter &painter, double x, double y, size_t from = 0, size_t to = size_t(-1)) const;

private:
    struct Paragraph
    {
        qsizetype start = 0;
        std::unique_ptr<QTextLayout> layout;
    };

    QString m_text;
    std::vector<Paragraph> m_paragraphs;
    std::vector<LineInfo> m_lines;
    std::vector<std::pair<size_t, int>> m_lineRefs; // paragraph, line in it
    double m_height = 0;
    double m_naturalWidth = 0;
};

} // namespace xp::report
