// Excel 97 (BIFF8) writer: a workbook globals substream (fonts, formats,
// XFs, palette, sheets, shared strings) and one substream per sheet (column
// widths, row heights, cells, merges) in an OLE2 compound file.
#include "WorkbookIO.h"

#include "XlsPalette.h"

#include "CompoundFile.h"
#include "Variants.h"

#include <QHash>
#include <QtEndian>

#include <cmath>
#include <map>
#include <tuple>

namespace xp {

namespace {

// Sheet limits, checked in checkSheet before anything is written. Row and column numbers are later
// cast to 16 bits, so row 65536 would silently come out as row 0 if it got through.
constexpr int BiffMaxRows = 65536;
constexpr int BiffMaxColumns = 256;
// Largest record body, not counting the 4-byte type and length header that Stream::record puts in
// front.
constexpr int MaxRecordData = 8224;
constexpr int MaxTextChars = 32767;
// XF records 0 to 15 are the fixed ones from writeXfs, so the first XF made by xfOf gets number
// 16. Changing the count of fixed records means changing this constant too.
constexpr int FirstCellXf = 16;
constexpr int FirstCustomFormat = 164;
// Font colour of cells that set none. It lies outside the 8 to 63 range colorIndex returns, so it
// can't collide with a palette colour.
constexpr quint16 AutoColor = 0x7FFF;


// Little-endian byte buffer for one record body. The conversions are explicit, so the output
// doesn't depend on the byte order of the host.
class Bytes
{
public:
    void u8(quint8 v) { m_b.append(char(v)); }
    void u16(quint16 v) { char b[2]; qToLittleEndian(v, b); m_b.append(b, 2); }
    void u32(quint32 v) { char b[4]; qToLittleEndian(v, b); m_b.append(b, 4); }
    void f64(double v) { char b[8]; qToLittleEndian(v, b); m_b.append(b, 8); }
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    // Unicode string with an 8-bit (short) or 16-bit length, always uncompressed.
    void shortString(const QString &s) { u8(quint8(s.size())); u8(1); utf16(s); }
    // The length counts UTF-16 units, not bytes, and so a character outside the basic plane counts
    // as two. The option byte 1 says that two bytes per unit follow.
    void string(const QString &s) { u16(quint16(s.size())); u8(1); utf16(s); }
    const QByteArray &data() const { return m_b; }
    qsizetype size() const { return m_b.size(); }

private:
    QByteArray m_b;
};

// The whole workbook stream in one buffer. Globals and sheets go into the same object, which makes
// pos() an offset from the start of the stream, as the BOUNDSHEET and EXTSST positions need.
class Stream
{
public:
    void record(quint16 type, const Bytes &body) { record(type, body.data()); }
    // The length field has 16 bits and nothing is split here. Callers keep the body within
    // MaxRecordData themselves: writeSst breaks its data into CONTINUE records and writeSheet
    // writes merges in batches.
    void record(quint16 type, const QByteArray &body)
    {
        Bytes h;
        h.u16(type);
        h.u16(quint16(body.size()));
        m_data += h.data() + body;
    }
    qsizetype pos() const { return m_data.size(); }
    // Overwrites four bytes already written and never grows the buffer, so the place must have
    // been filled with a dummy value first.
    void patch32(qsizetype at, quint32 v) { qToLittleEndian(v, m_data.data() + at); }
    QByteArray m_data;
};

// Opens a substream. The caller's type tells the two kinds apart: 0x0005 for the workbook globals,
// 0x0010 for a sheet.
Bytes bof(quint16 type)
{
    Bytes b;
    b.u16(0x0600);
    b.u16(type);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0x00000000);
    b.u32(0x00000006);
    return b;
}

// Everything that makes two fonts differ, used as a map key. The colour is the palette index, not
// RGB, so two colours that fall on the same palette entry share one font record. A new font
// attribute has to go into the comparison as well, or cells that differ in it alone would get the
// same font.
struct FontKey
{
    QString name;
    double size;
    quint16 color;
    bool bold, italic, underline, strike;
    bool operator<(const FontKey &o) const
    {
        return std::tie(name, size, color, bold, italic, underline, strike)
               < std::tie(o.name, o.size, o.color, o.bold, o.italic, o.underline, o.strike);
    }
};

// Cuts text to the cell limit without splitting a surrogate pair: if unit 32766 is a high
// surrogate, its partner would be lost, so the result has 32766 units instead of 32767.
// collectStrings and writeSheet must both apply it, because the clamped text is the lookup key in
// m_sst.
QString clampText(const QString &s)
{
    if (s.size() <= MaxTextChars)
        return s;
    qsizetype n = MaxTextChars;
    if (s[n - 1].isHighSurrogate())
        --n;
    return s.left(n);
}

// Collects fonts, formats, XFs and strings into numbered tables, then writes records that refer to
// them by number. An object serves one build() call: the tables aren't cleared, and m_stringTotal
// would count the same cells again.
class XlsExport
{
public:
    explicit XlsExport(const Workbook &wb) : m_wb(wb) {}

    // The order matters. Fonts and XFs hold palette indices, so the palette is settled before
    // collectXfs, and collectXfs fills the font and format tables that are written ahead of the
    // XFs. Sheet positions are unknown when the BOUNDSHEET records go out and are patched in at
    // the end.
    QByteArray build()
    {
        for (int i = 0; i < m_wb.sheetCount(); ++i)
            checkSheet(m_wb.sheet(i));
        buildPalette();
        collectXfs();

        Stream s;
        s.record(0x0809, bof(0x0005));
        Bytes cp;
        cp.u16(0x04B0);
        s.record(0x0042, cp); // CODEPAGE: UTF-16
        Bytes w1;
        w1.u16(0); w1.u16(0); w1.u16(0x4000); w1.u16(0x2000);
        w1.u16(0x0038); w1.u16(0); w1.u16(0); w1.u16(1); w1.u16(0x0258);
        s.record(0x003D, w1); // WINDOW1
        Bytes dm;
        dm.u16(0);
        s.record(0x0022, dm); // DATEMODE 1900
        writeFonts(s);
        // The map runs in order of the code text, not of the index. That does no harm, since each
        // record carries its own index.
        for (const auto &[code, index] : m_formatCodes) {
            Bytes f;
            f.u16(quint16(index));
            f.string(code);
            s.record(0x041E, f); // FORMAT
        }
        writeXfs(s);
        Bytes st;
        st.u16(0x8000); st.u8(0); st.u8(0xFF);
        s.record(0x0293, st); // STYLE: Normal
        Bytes pal;
        pal.u16(56);
        for (QRgb c : m_palette) {
            pal.u8(quint8(qRed(c))); pal.u8(quint8(qGreen(c))); pal.u8(quint8(qBlue(c))); pal.u8(0);
        }
        s.record(0x0092, pal); // PALETTE

        std::vector<qsizetype> sheetOffsets;
        for (int i = 0; i < m_wb.sheetCount(); ++i) {
            Bytes b;
            // Taken before the record is written: the 4 skips the record header, so the offset
            // points at the 32-bit position field that opens the body.
            sheetOffsets.push_back(s.pos() + 4);
            b.u32(0);          // patched with the sheet's BOF position
            b.u8(0); b.u8(0);  // visible worksheet
            b.shortString(m_wb.sheet(i).name());
            s.record(0x0085, b); // BOUNDSHEET
        }
        collectStrings();
        writeSst(s);
        s.record(0x000A, QByteArray()); // EOF

        for (int i = 0; i < m_wb.sheetCount(); ++i) {
            // pos() is now exactly where writeSheet will put the sheet's BOF record, so the patch
            // has to come before the call.
            s.patch32(sheetOffsets[i], quint32(s.pos()));
            writeSheet(s, m_wb.sheet(i), i == 0);
        }
        return buildCompoundFile(QStringLiteral("Workbook"), s.m_data);
    }

private:
    void checkSheet(const Worksheet &ws)
    {
        const QString nameError = excelSheetNameError(ws.name());
        if (!nameError.isEmpty())
            throw ESpreadsheetError(nameError);
        if (ws.rowCount() > BiffMaxRows || ws.columnCount() > BiffMaxColumns)
            throw ESpreadsheetError(
                QStringLiteral("Лист \"%1\" больше, чем вмещает формат XLS (65536 строк, 256 столбцов)").arg(ws.name()));
    }

    // Lists the distinct colours in order of first use, alpha removed. The order decides who wins
    // when the palette runs out: colours of formats with lower ids get exact entries first.
    std::vector<QRgb> neededColors() const
    {
        std::vector<QRgb> colors;
        auto add = [&](QRgb c) {
            c &= 0xFFFFFF;
            if (std::find(colors.begin(), colors.end(), c) == colors.end())
                colors.push_back(c);
        };
        for (int id = 1; id < m_wb.formatCount(); ++id) {
            const CellFormat &f = m_wb.format(id);
            if (f.fontColor) add(*f.fontColor);
            if (f.background) add(*f.background);
            if (f.patternColor) add(*f.patternColor);
            for (const CellBorder *b : {&f.left, &f.top, &f.right, &f.bottom})
                if (b->style != BorderStyle::None) add(b->color);
        }
        return colors;
    }

    // Exact colours take a palette entry (a default one when it matches);
    // past 56 distinct colours the nearest entry stands in.
    void buildPalette()
    {
        m_palette.assign(std::begin(XlsDefaultPalette), std::end(XlsDefaultPalette));
        std::vector<bool> reserved(56, false);
        std::vector<QRgb> pending;
        // All matches with the default palette are reserved before any entry is replaced. In a
        // single pass, a new colour could overwrite a default entry that a later colour matches
        // exactly.
        for (QRgb c : neededColors()) {
            const auto it = std::find(m_palette.begin(), m_palette.end(), c);
            if (it != m_palette.end())
                reserved[it - m_palette.begin()] = true;
            else
                pending.push_back(c);
        }
        size_t slot = 0;
        // Each new colour takes the lowest free entry. If entries 0 and 2 are reserved, the first
        // goes to entry 1 and the second to entry 3. Colours left over when all 56 are taken are
        // not stored, and colorIndex approximates them.
        for (QRgb c : pending) {
            while (slot < 56 && reserved[slot])
                ++slot;
            if (slot == 56)
                break;
            m_palette[slot] = c;
            reserved[slot] = true;
        }
    }

    // Returns the palette entry with the smallest squared RGB distance; an exact match has
    // distance 0 and wins, and a tie goes to the lower entry. Palette entries are numbered from 8
    // in the file, so entry 0 gives 8 and entry 55 gives 63. Calling it before buildPalette would
    // index an empty vector.
    quint16 colorIndex(QRgb c) const
    {
        c &= 0xFFFFFF;
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < 56; ++i) {
            const QRgb p = m_palette[i];
            const long dr = qRed(p) - qRed(c), dg = qGreen(p) - qGreen(c), db = qBlue(p) - qBlue(c);
            const long d = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return quint16(best + 8);
    }

    // The sheet's cells plus blank cells with the origin's format over the
    // rest of each merged range: readers take a merged block's right and
    // bottom borders from its edge cells.
    static std::map<CellKey, Cell> sheetCells(const Worksheet &ws)
    {
        std::map<CellKey, Cell> cells = ws.cells();
        for (const CellRange &r : ws.mergedRanges()) {
            const int formatId = ws.formatId(r.firstRow, r.firstColumn);
            if (formatId == 0)
                continue;
            for (int row = r.firstRow; row <= r.lastRow; ++row)
                for (int col = r.firstColumn; col <= r.lastColumn; ++col)
                    cells.try_emplace(CellKey{row, col}, Cell{QVariant(), formatId});
        }
        return cells;
    }

    // One cell XF per (format id, number format code) in use.
    void collectXfs()
    {
        for (int i = 0; i < m_wb.sheetCount(); ++i)
            for (const auto &[key, cell] : sheetCells(m_wb.sheet(i)))
                xfOf(cell);
    }

    // Dates are stored as plain day counts, so a date cell without a number format gets a default
    // date code here. Otherwise readers would show it as a number.
    QString codeOf(const Cell &cell) const
    {
        const QString own = m_wb.format(cell.formatId).numberFormat;
        if (isDateTimeValue(cell.value) && own.isEmpty())
            return defaultDateFormatCode(cell.value);
        return own;
    }

    // Finds or creates the XF number for a cell. The default format without a code maps to the
    // fixed XF 15. A date in format 0 does have a code, so it gets an XF of its own. The key
    // starts with the format id, so a '|' inside the code can't make two keys equal.
    int xfOf(const Cell &cell)
    {
        const QString code = codeOf(cell);
        if (cell.formatId == 0 && code.isEmpty())
            return 15;
        const QString key = QString::number(cell.formatId) + u'|' + code;
        const auto it = m_xfIndex.constFind(key);
        if (it != m_xfIndex.cend())
            return it.value();
        const CellFormat &f = m_wb.format(cell.formatId);
        const FontKey font{f.fontName.isEmpty() ? QStringLiteral("Arial") : f.fontName,
                           f.fontSize > 0 ? f.fontSize : 10.0,
                           f.fontColor ? colorIndex(*f.fontColor) : AutoColor,
                           f.bold, f.italic, f.underline, f.strikeOut};
        auto fontIt = m_fonts.find(font);
        if (fontIt == m_fonts.end()) {
            // The first collected font is the fifth record, number 4 counting from zero, but is
            // referred to as index 5, because the format skips index 4. The map sorts by key, so
            // m_fontOrder keeps the order in which indices were given out.
            const int record = 4 + int(m_fonts.size()); // after the four default fonts
            fontIt = m_fonts.emplace(font, record + 1).first; // font index 4 does not exist
            m_fontOrder.push_back(font);
        }
        int formatIndex = 0;
        if (!code.isEmpty()) {
            auto fmt = m_formatCodes.find(code);
            if (fmt == m_formatCodes.end())
                fmt = m_formatCodes.emplace(code, FirstCustomFormat + int(m_formatCodes.size())).first;
            formatIndex = fmt->second;
        }
        // The number equals the position at which writeXfs will write the record, so m_xfs may
        // only be appended to.
        const int xf = FirstCellXf + int(m_xfs.size());
        m_xfs.push_back({fontIt->second, formatIndex, cell.formatId});
        m_xfIndex.insert(key, xf);
        return xf;
    }

    void writeFont(Stream &s, const FontKey &f)
    {
        Bytes b;
        // Height in twentieths of a point: 10 pt gives 200, 10.5 pt gives 210.
        b.u16(quint16(std::lround(f.size * 20)));
        b.u16(quint16((f.italic ? 0x02 : 0) | (f.strike ? 0x08 : 0)));
        b.u16(f.color);
        b.u16(f.bold ? 700 : 400);
        b.u16(0);
        b.u8(f.underline ? 1 : 0);
        b.u8(0);
        b.u8(0xCC); // Cyrillic character set
        b.u8(0);
        // The length of a short string is a single byte, hence the cut to 255 units.
        b.shortString(f.name.left(255));
        s.record(0x0031, b);
    }

    // The four default fonts must come first, in line with the index arithmetic in xfOf. A cell
    // font equal to the default still gets its own record.
    void writeFonts(Stream &s)
    {
        const FontKey base{QStringLiteral("Arial"), 10.0, AutoColor, false, false, false, false};
        for (int i = 0; i < 4; ++i)
            writeFont(s, base);
        for (const FontKey &f : m_fontOrder)
            writeFont(s, f);
    }

    // Horizontal alignment sits in the low bits, wrapping in bit 3, vertical alignment from bit 4
    // up. Centred both ways with wrapping gives 2 + 8 + 16 = 0x1A; a plain format gives 0x20, the
    // same as an explicit bottom, which is why writeXf tests for Bottom separately.
    static quint8 alignByte(const CellFormat &f)
    {
        quint8 h = 0;
        switch (f.horizontal) {
        case HorizontalAlignment::Left: h = 1; break;
        case HorizontalAlignment::Center: h = 2; break;
        case HorizontalAlignment::Right: h = 3; break;
        case HorizontalAlignment::General: h = 0; break;
        }
        quint8 v = 2; // bottom
        switch (f.vertical) {
        case VerticalAlignment::Top: v = 0; break;
        case VerticalAlignment::Center: v = 1; break;
        default: v = 2; break;
        }
        return quint8(h | (f.wrapText ? 0x08 : 0) | (v << 4));
    }

    // Writes one XF record; a null format stands for a default CellFormat. The font argument is a
    // font index as given out by xfOf, not a position in m_fontOrder.
    void writeXf(Stream &s, int font, int format, bool style, const CellFormat *f)
    {
        Bytes b;
        b.u16(quint16(font));
        b.u16(quint16(format));
        b.u16(style ? 0xFFF5 : 0x0001);
        CellFormat plain;
        const CellFormat &cf = f ? *f : plain;
        b.u8(alignByte(cf));
        b.u8(0);
        b.u8(0);
        // A cell XF sets every attribute group itself; the alignment group
        // only when the cell has one of its own, so that a reader can tell an
        // explicit bottom from the default one.
        const bool ownAlignment = alignByte(cf) != alignByte(plain) || cf.vertical == VerticalAlignment::Bottom;
        b.u8(style ? 0 : (ownAlignment ? 0xFC : 0xEC));
        auto dg = [](const CellBorder &x) -> quint32 { return x.style == BorderStyle::Thin ? 1 : 0; };
        auto icv = [&](const CellBorder &x) -> quint32 { return x.style == BorderStyle::Thin ? colorIndex(x.color) : 0; };
        // Four line styles of 4 bits each, then the left and right colours of 7 bits each; the top
        // and bottom colours open the second word. A thin left border in colour 8 alone gives
        // 0x00080001.
        quint32 w1 = dg(cf.left) | dg(cf.right) << 4 | dg(cf.top) << 8 | dg(cf.bottom) << 12 | icv(cf.left) << 16
                     | icv(cf.right) << 23;
        quint32 w2 = icv(cf.top) | icv(cf.bottom) << 7;
        // Fore colour in the low 7 bits, back colour in the next 7. The defaults 64 and 65 are the
        // automatic colours.
        quint16 fill = 64 | (65 << 7);
        if (cf.fillPattern == FillPattern::Gray125) {
            // Pattern 17: 12.5 % grey, dots in the fore colour (64: automatic).
            w2 |= quint32(17) << 26;
            const quint16 fore = cf.patternColor ? quint16(colorIndex(*cf.patternColor)) : quint16(64);
            const quint16 back = cf.background ? quint16(colorIndex(*cf.background)) : quint16(65);
            fill = quint16(fore | (back << 7));
        } else if (cf.background) {
            w2 |= quint32(1) << 26; // solid pattern
            // A solid pattern is painted in the fore colour, so the cell's background goes there
            // and the back colour stays automatic.
            fill = quint16(colorIndex(*cf.background) | (65 << 7));
        }
        b.u32(w1);
        b.u32(w2);
        b.u16(fill);
        s.record(0x00E0, b);
    }

    // Fifteen style XFs (0 to 14) and the default cell XF (15) come before the collected ones,
    // which makes the first of those number 16, as FirstCellXf says.
    void writeXfs(Stream &s)
    {
        for (int i = 0; i < 15; ++i)
            writeXf(s, 0, 0, true, nullptr);
        writeXf(s, 0, 0, false, nullptr);
        for (const Xf &x : m_xfs)
            writeXf(s, x.font, x.format, false, &m_wb.format(x.formatId));
    }

    // Numbers the distinct texts. The skipped values must match those writeSheet writes without
    // the string table: a text missing here would get index 0 from m_sst.value() and show the
    // first string instead. The blanks added by sheetCells hold no text, so the plain cells
    // suffice.
    void collectStrings()
    {
        for (int i = 0; i < m_wb.sheetCount(); ++i)
            for (const auto &[key, cell] : m_wb.sheet(i).cells()) {
                if (varIsEmptyOrNull(cell.value) || isDateTimeValue(cell.value))
                    continue;
                const int t = cell.value.typeId();
                if (t == QMetaType::Bool || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong
                    || t == QMetaType::ULongLong || t == QMetaType::Double || t == QMetaType::Float
                    || t == QMetaType::Short || t == QMetaType::UShort)
                    continue;
                const QString text = clampText(cell.value.toString());
                if (text.isEmpty())
                    continue;
                // Counts every text cell, while m_sstOrder holds distinct texts: the cells a, b, a
                // give a total of 3 and 2 strings. The SST header needs both.
                ++m_stringTotal;
                if (!m_sst.contains(text)) {
                    m_sst.insert(text, int(m_sstOrder.size()));
                    m_sstOrder.push_back(text);
                }
            }
    }

    // SST with CONTINUE records: a string may run into the next record, which
    // then starts with the string's option byte again. EXTSST indexes every
    // eighth string.
    void writeSst(Stream &s)
    {
        QByteArray current;
        Bytes head;
        head.u32(quint32(m_stringTotal));
        head.u32(quint32(m_sstOrder.size()));
        current = head.data();
        bool first = true;
        std::vector<std::pair<quint32, quint16>> buckets;
        // The first record is the SST itself, later ones are CONTINUE. The record type depends on
        // this flag alone, so every write of table data must go through here.
        auto flush = [&] {
            s.record(first ? 0x00FC : 0x003C, current);
            first = false;
            current.clear();
        };
        for (size_t i = 0; i < m_sstOrder.size(); ++i) {
            const QString &text = m_sstOrder[i];
            if (current.size() + 3 + 2 > MaxRecordData)
                flush(); // the header and one character stay together
            // Must follow the flush check, or the position could belong to the record just
            // finished. The pending record will start at s.pos(), so the string lies 4 header
            // bytes plus the buffered data further on; the second value is the same distance
            // within the record. The first string follows the 8-byte counts, at offset 12.
            if (i % 8 == 0)
                buckets.push_back({quint32(s.pos() + 4 + current.size()), quint16(current.size() + 4)});
            Bytes h;
            h.u16(quint16(text.size()));
            h.u8(1);
            current += h.data();
            qsizetype done = 0;
            while (done < text.size()) {
                // Halving the free bytes rounds down, so a character is never split between
                // records. A first string of 10000 units has 8224 - 11 bytes left, room for 4106;
                // the next record takes 4111 after its option byte, and the last one the remaining
                // 1783.
                qsizetype room = (MaxRecordData - current.size()) / 2;
                if (room <= 0) {
                    flush();
                    current.append(char(1)); // option byte of the continued string
                    room = (MaxRecordData - 1) / 2;
                }
                const qsizetype n = std::min(room, text.size() - done);
                Bytes chars;
                chars.utf16(text.mid(done, n));
                current += chars.data();
                done += n;
            }
        }
        flush();
        Bytes ext;
        ext.u16(8);
        for (const auto &[pos, offset] : buckets) {
            ext.u32(pos);
            ext.u16(offset);
            ext.u16(0);
        }
        // An index too big for one record is left out, not split. That happens from 1028 entries
        // on, as 2 + 1027 * 8 = 8218 still fits.
        if (ext.size() <= MaxRecordData)
            s.record(0x00FF, ext);
    }

    static quint16 columnWidthUnits(double inches)
    {
        // 1/256 of a 7-pixel digit, the cell padding included.
        const double pixels = std::round(inches * 96.0);
        // One inch is 96 pixels, and 96 / 7 * 256 rounds to 3511 units. The clamp keeps negative
        // or huge widths within the 16-bit field.
        return quint16(std::clamp(std::lround(pixels / 7.0 * 256), 0L, 65535L));
    }

    void writeSheet(Stream &s, const Worksheet &ws, bool firstSheet)
    {
        s.record(0x0809, bof(0x0010));
        for (const auto &[col, inches] : ws.columnWidths()) {
            // Widths may be set for columns beyond the format's limit; they are dropped, since a
            // number above 255 has no column in the file.
            if (col >= BiffMaxColumns)
                continue;
            Bytes b;
            b.u16(quint16(col)); b.u16(quint16(col));
            b.u16(columnWidthUnits(inches));
            b.u16(15); b.u16(0x0002); b.u16(0); // custom width
            s.record(0x007D, b); // COLINFO
        }
        Bytes dim;
        // Both bounds are one past the last used row and column, so an empty sheet gives 0 and 0.
        const int rows = ws.rowCount(), cols = ws.columnCount();
        dim.u32(0); dim.u32(quint32(rows)); dim.u16(0); dim.u16(quint16(cols)); dim.u16(0);
        s.record(0x0200, dim); // DIMENSIONS
        for (const auto &[row, inches] : ws.rowHeights()) {
            if (row >= BiffMaxRows)
                continue;
            Bytes b;
            b.u16(quint16(row)); b.u16(0); b.u16(quint16(std::max(cols, 1)));
            // Height in twentieths of a point, 1440 to the inch: 0.25 inch gives 360. Taller rows
            // are cut to 8192.
            b.u16(quint16(std::clamp(std::lround(inches * 1440.0), 0L, 8192L)));
            b.u16(0); b.u16(0);
            // XF 15; the custom-height flag unless the row fits its text
            b.u32(ws.rowHeightAutomatic(row) ? 0x000F0100 : 0x000F0140);
            s.record(0x0208, b); // ROW
        }
        // Row, column and XF open every cell record, and the branches below append the value. xfOf
        // just looks up numbers given out by collectXfs.
        for (const auto &[key, cell] : sheetCells(ws)) {
            Bytes b;
            b.u16(quint16(key.row));
            b.u16(quint16(key.column));
            b.u16(quint16(xfOf(cell)));
            const QVariant &v = cell.value;
            if (varIsEmptyOrNull(v)) {
                // An empty cell is worth a record only for its format; in the default format it is
                // left out.
                if (cell.formatId != 0)
                    s.record(0x0201, b); // BLANK
                continue;
            }
            // Dates are tested before the switch, because its cases name no date type and the
            // value would end up as text. collectStrings skips dates for the same reason.
            if (isDateTimeValue(v)) {
                b.f64(dateTimeValueToDays(v));
                s.record(0x0203, b);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool:
                b.u8(v.toBool() ? 1 : 0);
                b.u8(0);
                s.record(0x0205, b); // BOOLERR
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Short:
            case QMetaType::UShort:
                b.f64(v.toDouble());
                s.record(0x0203, b); // NUMBER
                break;
            default: {
                const QString text = clampText(v.toString());
                // A value that turns into empty text has no entry in the string table, so it is
                // written like an empty cell.
                if (text.isEmpty()) {
                    if (cell.formatId != 0)
                        s.record(0x0201, b);
                    break;
                }
                b.u32(quint32(m_sst.value(text)));
                s.record(0x00FD, b); // LABELSST
                break;
            }
            }
        }
        Bytes w2;
        w2.u16(firstSheet ? 0x06B6 : 0x00B6);
        w2.u16(0); w2.u16(0); w2.u16(64); w2.u16(0); w2.u16(0); w2.u16(0); w2.u32(0);
        s.record(0x023E, w2); // WINDOW2
        const auto &merged = ws.mergedRanges();
        // A full batch takes 2 + 1026 * 8 = 8210 bytes, within the record limit; further merges go
        // into another record. A sheet without merges gets none.
        for (size_t i = 0; i < merged.size(); i += 1026) {
            Bytes b;
            const size_t n = std::min<size_t>(1026, merged.size() - i);
            b.u16(quint16(n));
            for (size_t k = i; k < i + n; ++k) {
                b.u16(quint16(merged[k].firstRow)); b.u16(quint16(merged[k].lastRow));
                b.u16(quint16(merged[k].firstColumn)); b.u16(quint16(merged[k].lastColumn));
            }
            s.record(0x00E5, b); // MERGEDCELLS
        }
        s.record(0x000A, QByteArray());
    }

    // One collected XF: the font and number format indices as written to the file, and the
    // workbook's format id, from which writeXf takes alignment, borders and fill.
    struct Xf
    {
        int font;
        int format;
        int formatId;
    };

    // Held by reference, so the workbook must outlive the export and stay unchanged during
    // build(), which walks its cells several times and expects the same result each time.
    const Workbook &m_wb;
    std::vector<QRgb> m_palette;
    std::map<FontKey, int> m_fonts;
    std::vector<FontKey> m_fontOrder;
    std::map<QString, int> m_formatCodes;
    std::vector<Xf> m_xfs;
    QHash<QString, int> m_xfIndex;
    QHash<QString, int> m_sst;
    std::vector<QString> m_sstOrder;
    int m_stringTotal = 0;
};

} // namespace

// The whole file is built in memory first, so an empty workbook or a sheet that breaks the limits
// throws before commitFile is called.
void writeXls(const Workbook &workbook, const QString &fileName)
{
    if (workbook.sheetCount() == 0)
        throw ESpreadsheetError(QStringLiteral("В книге нет листов"));
    commitFile(fileName, XlsExport(workbook).build());
}

} // namespace xp
