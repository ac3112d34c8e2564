/*
 * Breaks a text into paragraphs and lines once, in the constructor, and keeps the result for
 * measuring, splitting and drawing. One running height is carried through the paragraphs, so line
 * tops count from the top of the whole text. Two lists of equal length go side by side: one holds
 * each line's place and size, the other which paragraph layout draws it.
 */
#include "MemoLayout.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace xp::report {

QPaintDevice *measureDevice()
{
    // Static, because the layouts keep using this device after the call; it is built on first use.
    static QImage image = [] {
        QImage i(4, 4, QImage::Format_ARGB32_Premultiplied);
        // 96 dpi: 3780 dots per metre reads back as 96.
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return &image;
}

MemoLayout::MemoLayout(const QString &text, const FontSpec &font, double width, bool wordWrap, bool wordBreak,
                       HAlign align)
    : m_text(text)
{
    const QFont qfont(font.toQFont(), measureDevice());
    QTextOption option;
    option.setWrapMode(!wordWrap ? QTextOption::NoWrap
                                 : (wordBreak ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap));
    switch (align) {
    case HAlign::Left: option.setAlignment(Qt::AlignLeft); break;
    case HAlign::Center: option.setAlignment(Qt::AlignHCenter); break;
    case HAlign::Right: option.setAlignment(Qt::AlignRight); break;
    case HAlign::Justify: option.setAlignment(Qt::AlignJustify); break;
    }
    option.setUseDesignMetrics(true);
    // A box narrower than its gaps would give a zero or negative width; one pixel is the least a
    // line gets.
    const double lineWidth = std::max(width, 1.0);

    // Paragraphs end at CR LF, LF or a lone CR.
    qsizetype start = 0;
    const qsizetype n = text.size();
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    // The loop runs one step past the end to close the last paragraph. "a\n" gives the ranges 0-1
    // and 2-2, so a final break adds an empty paragraph, and an empty text still gives one range.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || text[i] == u'\n' || text[i] == u'\r') {
            ranges.emplace_back(start, i);
            if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    double y = 0;
    for (const auto &[from, to] : ranges) {
        Paragraph para;
        para.start = from;
        para.layout = std::make_unique<QTextLayout>(text.mid(from, to - from), qfont, measureDevice());
        para.layout->setTextOption(option);
        para.layout->setCacheEnabled(true);
        para.layout->beginLayout();
        bool first = true;
        for (;;) {
            QTextLine line = para.layout->createLine();
            if (!line.isValid())
                break;
            // The width must be set before the line is read: it decides how much text the line
            // takes and how high it is.
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            LineInfo info;
            info.start = from + line.textStart();
            info.end = info.start + line.textLength();
            info.top = y;
            info.height = line.height();
            info.naturalWidth = line.naturalTextWidth();
            info.paragraphStart = first;
            first = false;
            // Goes with the push below: draw() uses one index for both lists.
            m_lineRefs.emplace_back(m_paragraphs.size(), line.lineNumber());
            m_lines.push_back(info);
            m_naturalWidth = std::max(m_naturalWidth, info.naturalWidth);
            y += line.height();
        }
        para.layout->endLayout();
        m_paragraphs.push_back(std::move(para));
    }
    m_height = y;
}

MemoLayout::~MemoLayout() = default;

QString MemoLayout::textFrom(size_t line) const
{
    if (line >= m_lines.size())
        return QString();
    return m_text.mid(m_lines[line].start);
}

QString MemoLayout::textBefore(size_t line) const
{
    if (line >= m_lines.size())
        return m_text;
    if (line == 0)
        return QString();
    QString before = m_text.left(m_lines[line].start);
    if (m_lines[line].paragraphStart) {
        if (before.endsWith(QLatin1String("\r\n")))
            before.chop(2);
        else if (before.endsWith(u'\n') || before.endsWith(u'\r'))
            before.chop(1);
    }
    return before;
}

void MemoLayout::draw(QPainter &painter, double x, double y, size_t from, size_t to) const
{
    to = std::min(to, m_lines.size());
    if (from >= to)
        return;
    // Lines are positioned from the top of the whole text. Taking off the first drawn line's top
    // puts it at y: a top of 40 is drawn at y - 40 + 40.
    const double shift = m_lines[from].top;
    for (size_t i = from; i < to; ++i) {
        const auto &[para, number] = m_lineRefs[i];
        const QTextLine line = m_paragraphs[para].layout->lineAt(number);
        line.draw(&painter, QPointF(x, y - shift));
    }
}

} // namespace xp::report
