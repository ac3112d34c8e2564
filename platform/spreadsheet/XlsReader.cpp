// Excel 97 (BIFF8) reader: sheet names, cell values (dates through their
// number formats), merged ranges, column widths and row heights.
#include "WorkbookIO.h"

#include "CompoundFile.h"
#include "DateUtils.h"
#include "XlsPalette.h"

#include <QFile>
#include <QHash>

#include <iterator>
#include <optional>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace xp {

namespace {

[[noreturn]] void xlsDamaged(const QString &what)
{
    throw ESpreadsheetError(QStringLiteral("Файл XLS повреждён: %1").arg(what));
}

struct Record
{
    quint16 type = 0;
    QByteArray data;
    qsizetype offset = 0;
};

// Reads records; a record's CONTINUE records are kept apart for the SST.
class RecordReader
{
public:
    // Only a reference to the stream is kept, so the caller's bytes must outlive the reader. A
    // start position other than 0 lets a sheet be read from the middle of the stream.
    explicit RecordReader(const QByteArray &s, qsizetype pos = 0) : m_s(s), m_pos(pos) {}
    bool next(Record &r)
    {
        // A record is a four-byte header, type then length, followed by its data. Fewer than four
        // bytes left end the reading quietly, while a length that runs past the stream raises.
        // With a length of 8, the position moves on by 12.
        if (m_pos + 4 > m_s.size())
            return false;
        r.offset = m_pos;
        r.type = qFromLittleEndian<quint16>(m_s.constData() + m_pos);
        const quint16 len = qFromLittleEndian<quint16>(m_s.constData() + m_pos + 2);
        if (m_pos + 4 + len > m_s.size())
            xlsDamaged(QStringLiteral("запись обрезана"));
        r.data = m_s.mid(m_pos + 4, len);
        m_pos += 4 + len;
        return true;
    }
    quint16 peekType() const
    {
        return m_pos + 4 <= m_s.size() ? qFromLittleEndian<quint16>(m_s.constData() + m_pos) : 0;
    }

private:
    const QByteArray &m_s;
    qsizetype m_pos;
};

// Takes the little-endian fields of one record in order. Each read checks the remaining length
// first, so a short record raises instead of being read past its end. It refers to the record's
// bytes without a copy: once the Record is refilled, the cursor must not be used.
class Cursor
{
public:
    explicit Cursor(const QByteArray &d) : m_d(d) {}
    bool has(qsizetype n) const { return m_pos + n <= m_d.size(); }
    void need(qsizetype n) const
    {
        if (!has(n))
            xlsDamaged(QStringLiteral("запись короче своего содержимого"));
    }
    quint8 u8() { need(1); return quint8(m_d[m_pos++]); }
    quint16 u16() { need(2); const quint16 v = qFromLittleEndian<quint16>(m_d.constData() + m_pos); m_pos += 2; return v; }
    quint32 u32() { need(4); const quint32 v = qFromLittleEndian<quint32>(m_d.constData() + m_pos); m_pos += 4; return v; }
    double f64() { need(8); const double v = qFromLittleEndian<double>(m_d.constData() + m_pos); m_pos += 8; return v; }
    void skip(qsizetype n) { need(n); m_pos += n; }
    QString chars(qsizetype n, bool wide)
    {
        need(wide ? n * 2 : n);
        QString s;
        s.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            s += wide ? QChar(u16()) : QChar(u8()); // 8-bit BIFF8 text is Latin-1
        return s;
    }
    // XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count).
    QString string(bool shortCount)
    {
        const qsizetype n = shortCount ? u8() : u16();
        const quint8 flags = u8();
        qsizetype runs = 0, ext = 0;
        if (flags & 0x08)
            runs = u16();
        if (flags & 0x04)
            ext = qsizetype(u32());
        QString s = chars(n, flags & 0x01);
        // Runs take four bytes each. The skip is cut to what the record still holds, so the text
        // survives when the data after it is missing: 2 runs and no extra bytes ask for 8, but
        // with 5 left only 5 are skipped.
        skip(std::min<qsizetype>(runs * 4 + ext, m_d.size() - m_pos));
        return s;
    }
    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_d.size(); }

private:
    const QByteArray &m_d;
    qsizetype m_pos = 0;
};

// Unpacks a number squeezed into 32 bits: bit 1 tells a signed 30-bit integer from the upper bits
// of a double, bit 0 asks for a division by 100. For example 0x1EF has both set: 0x1EF >> 2 is
// 123, so the result is 1.23. 0x3FF00000 has neither and becomes the upper half of the double 1.0.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return rk & 0x01 ? v / 100.0 : v;
}

// Codes for number format ids that a file may use without a FORMAT record. The currency and
// accounting ids share the plain number codes, so their currency signs, brackets and colours are
// dropped. An id without a code here gives an empty string, which CellFormat takes as general.
QString builtinFormat(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3:
    case 5:
    case 6:
    case 37:
    case 38:
    case 41:
    case 42: return QStringLiteral("#,##0");
    case 4:
    case 7:
    case 8:
    case 39:
    case 40:
    case 43:
    case 44: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/?\?");
    case 14: return QStringLiteral("dd.mm.yyyy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("dd.mm.yyyy h:mm");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mmss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}


struct XlsFont
{
    QString name;
    double size = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    int color = 0x7FFF;
};

// The fields of an XF record as stored, with borders, colours and fill still packed in bits. They
// are unpacked by xlsCellFormat once the fonts, number formats and palette are complete.
struct XlsXf
{
    int font = 0;
    int format = 0;
    quint8 align = 0;
    quint8 rotation = 0;
    quint8 used = 0; // the attribute groups a cell XF sets itself
    quint32 border1 = 0, border2 = 0;
    quint16 fill = 0;
};

struct SheetInfo
{
    QString name;
    quint32 offset;
};

// What the sheets need from the records before them. The position in a list is the key: cells name
// a string by its place in sst and their format by its place in xfFormats and xfCells, so each XF
// must add one entry to both, in file order.
struct Globals
{
    std::vector<SheetInfo> sheets;
    std::vector<QString> sst;
    std::vector<QString> xfFormats; // number format code per XF
    std::vector<CellFormat> xfCells; // the whole format per XF
    std::vector<QRgb> palette = std::vector<QRgb>(std::begin(XlsDefaultPalette), std::end(XlsDefaultPalette));
};

// A colour index: 0-7 the fixed colours, 8-63 the palette, the system
// colours 64 (text) and 65 (background); none for automatic or unknown.
std::optional<QRgb> xlsColor(const Globals &g, int index)
{
    static constexpr QRgb fixed[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    if (index >= 0 && index < 8)
        return fixed[index] | 0xFF000000u;
    if (index >= 8 && size_t(index - 8) < g.palette.size())
        return g.palette[size_t(index - 8)] | 0xFF000000u;
    if (index == 64)
        return qRgb(0, 0, 0);
    return std::nullopt;
}

CellFormat xlsCellFormat(const Globals &g, const XlsXf &xf, const std::vector<XlsFont> &fonts,
                         const QHash<int, QString> &formats)
{
    CellFormat f;
    // Font index 4 does not exist: the ones above it count one less.
    const int font = xf.font >= 4 ? xf.font - 1 : xf.font;
    if (font < 0 || size_t(font) >= fonts.size())
        throw ESpreadsheetError(QStringLiteral("Файл XLS повреждён: формат ячейки ссылается на отсутствующий шрифт"));
    const XlsFont &ft = fonts[size_t(font)];
    f.fontName = ft.name;
    f.fontSize = ft.size;
    f.bold = ft.bold;
    f.italic = ft.italic;
    f.underline = ft.underline;
    f.strikeOut = ft.strikeOut;
    // Index 64 is the system text colour. xlsColor has a value for it, but here it means that no
    // colour was chosen, so fontColor stays empty.
    if (const auto c = xlsColor(g, ft.color); c && ft.color != 64)
        f.fontColor = *c;
    // A FORMAT record wins over the built-in code of the same id. Ids from 164 on are the file's
    // own, so one without a record is an error; a lower one without a code becomes general.
    if (formats.contains(xf.format))
        f.numberFormat = formats.value(xf.format);
    else if (xf.format >= 164)
        throw ESpreadsheetError(QStringLiteral("Файл XLS повреждён: формат ячейки ссылается на отсутствующий формат числа"));
    else
        f.numberFormat = builtinFormat(xf.format);
    // The model spells general as an empty code, so the name is removed to make such formats equal
    // to those without a code.
    if (f.numberFormat.compare(u"General", Qt::CaseInsensitive) == 0)
        f.numberFormat.clear();
    // The low three bits hold the horizontal choice. 6, centring across a selection, becomes plain
    // centring; filled, justified and distributed text falls back to General.
    switch (xf.align & 0x07) {
    case 1: f.horizontal = HorizontalAlignment::Left; break;
    case 2:
    case 6: f.horizontal = HorizontalAlignment::Center; break;
    case 3: f.horizontal = HorizontalAlignment::Right; break;
    default: break;
    }
    f.wrapText = xf.align & 0x08;
    switch ((xf.align >> 4) & 0x07) {
    case 0: f.vertical = VerticalAlignment::Top; break;
    case 1: f.vertical = VerticalAlignment::Center; break;
    case 2:
        // Bottom is also every XF's default: only a cell's own alignment
        // group makes it an explicit choice.
        if (xf.used & 0x10)
            f.vertical = VerticalAlignment::Bottom;
        break;
    default: break;
    }
    // CellFormat knows right angles only, so a tilt becomes a full turn to the side it leans to: 1
    // to 90 count upwards, 91 to 180 downwards. A stored 45 becomes CounterClockwise, 135
    // Clockwise, and 255 stands for stacked letters.
    f.rotation = xf.rotation == 255                        ? TextRotation::Stacked
                 : xf.rotation > 90 && xf.rotation <= 180 ? TextRotation::Clockwise
                 : xf.rotation > 0 && xf.rotation <= 90   ? TextRotation::CounterClockwise
                                                          : TextRotation::None;
    const auto border = [&g](int style, int color) {
        CellBorder b;
        if (style != 0) {
            b.style = BorderStyle::Thin;
            b.color = xlsColor(g, color).value_or(qRgb(0, 0, 0));
        }
        return b;
    };
    // border1 holds four 4-bit line styles, then the left colour from bit 16 and the right one
    // from bit 23; the top and bottom colours are the low two 7-bit fields of border2.
    f.left = border(int(xf.border1 & 0x0F), int((xf.border1 >> 16) & 0x7F));
    f.right = border(int((xf.border1 >> 4) & 0x0F), int((xf.border1 >> 23) & 0x7F));
    f.top = border(int((xf.border1 >> 8) & 0x0F), int(xf.border2 & 0x7F));
    f.bottom = border(int((xf.border1 >> 12) & 0x0F), int((xf.border2 >> 7) & 0x7F));
    // The fill pattern is the top six bits. A solid fill is painted in the pattern's foreground
    // colour, the low seven bits of fill, so that one becomes the background. For pattern 17 the
    // low bits colour the dots and the next seven are the background. Other patterns leave the
    // cell unfilled.
    const int pattern = int((xf.border2 >> 26) & 0x3F);
    if (pattern == 1) {
        f.background = xlsColor(g, xf.fill & 0x7F);
    } else if (pattern == 17) {
        f.fillPattern = FillPattern::Gray125;
        // 64, the window text colour, is what writers put for an automatic pattern.
        if ((xf.fill & 0x7F) != 64)
            f.patternColor = xlsColor(g, xf.fill & 0x7F);
        f.background = xlsColor(g, (xf.fill >> 7) & 0x7F);
    }
    return f;
}

// SST strings, continued across CONTINUE records: a continued string's
// characters resume after a new option byte.
std::vector<QString> readSst(const std::vector<QByteArray> &parts)
{
    std::vector<QString> out;
    size_t part = 0;
    qsizetype pos = 8;
    if (parts.empty() || parts[0].size() < 8)
        xlsDamaged(QStringLiteral("таблица строк"));
    const quint32 unique = qFromLittleEndian<quint32>(parts[0].constData() + 4);
    auto avail = [&] { return parts[part].size() - pos; };
    auto nextPart = [&] {
        ++part;
        pos = 0;
        if (part >= parts.size())
            xlsDamaged(QStringLiteral("таблица строк"));
    };
    // Collects n bytes even when they lie across parts, so a count or the data after a string may
    // be split anywhere. No option byte is expected here; only the character loop handles one.
    auto rd = [&](qsizetype n) {
        QByteArray b;
        while (n > 0) {
            if (avail() == 0)
                nextPart();
            const qsizetype k = std::min(n, avail());
            b += parts[part].mid(pos, k);
            pos += k;
            n -= k;
        }
        return b;
    };
    auto u16 = [&] { const QByteArray b = rd(2); return qFromLittleEndian<quint16>(b.constData()); };
    auto u32 = [&] { const QByteArray b = rd(4); return qFromLittleEndian<quint32>(b.constData()); };
    for (quint32 i = 0; i < unique; ++i) {
        // A table that ends between two strings is accepted with fewer strings than announced; one
        // that ends inside a string raises.
        if (part + 1 >= parts.size() && avail() <= 0)
            break;
        if (avail() == 0)
            nextPart();
        const quint16 n = u16();
        quint8 flags = quint8(rd(1)[0]);
        const quint16 runs = flags & 0x08 ? u16() : 0;
        const quint32 ext = flags & 0x04 ? u32() : 0;
        QString s;
        s.reserve(n);
        qsizetype left = n;
        // A string may switch between 8-bit and 16-bit characters at a part boundary, so the width
        // is taken anew from each option byte. With 10 wide characters and 6 bytes left, 3 are
        // read here, then the next part gives its option byte and the other 7.
        while (left > 0) {
            if (avail() == 0) {
                nextPart();
                flags = quint8(rd(1)[0]);
            }
            const bool wide = flags & 0x01;
            const qsizetype k = std::min(left, wide ? avail() / 2 : avail());
            // One stray byte in front of a 16-bit character gives k = 0; without this check the
            // loop would never end.
            if (k <= 0)
                xlsDamaged(QStringLiteral("таблица строк"));
            const QByteArray b = rd(wide ? k * 2 : k);
            for (qsizetype j = 0; j < k; ++j)
                s += wide ? QChar(qFromLittleEndian<quint16>(b.constData() + j * 2)) : QChar(uchar(b[j]));
            left -= k;
        }
        // The formatting runs and extra data are dropped, but must be read to reach the next
        // string.
        rd(qsizetype(runs) * 4 + ext);
        out.push_back(s);
    }
    return out;
}

// Reads the stream's opening section, up to its EOF record. With namesOnly, fonts, formats,
// colours and strings are passed over, so a list of names costs little and the lists made from
// them stay empty.
Globals readGlobals(const QByteArray &stream, bool namesOnly)
{
    Globals g;
    RecordReader rr(stream);
    Record r;
    if (!rr.next(r) || r.type != 0x0809 || r.data.size() < 4)
        xlsDamaged(QStringLiteral("нет начала книги"));
    if (qFromLittleEndian<quint16>(r.data.constData()) != 0x0600)
        throw ESpreadsheetError(QStringLiteral("Поддерживаются только файлы XLS Excel 97 и новее"));
    QHash<int, QString> formats;
    std::vector<XlsFont> fonts;
    std::vector<XlsXf> xfs;
    // The formats are made at the end: a PALETTE record may follow the XFs.
    const auto finish = [&] {
        for (const XlsXf &xf : xfs)
            g.xfCells.push_back(xlsCellFormat(g, xf, fonts, formats));
        return g;
    };
    while (rr.next(r)) {
        Cursor c(r.data);
        switch (r.type) {
        case 0x000A: // EOF
            return finish();
        case 0x0031: { // FONT
            if (namesOnly)
                break;
            XlsFont f;
            f.size = c.u16() / 20.0;
            const quint16 flags = c.u16();
            f.italic = flags & 0x0002;
            f.strikeOut = flags & 0x0008;
            f.color = c.u16();
            f.bold = c.u16() >= 700;
            c.u16();
            f.underline = c.u8() != 0;
            c.skip(3);
            f.name = c.string(true);
            fonts.push_back(f);
            break;
        }
        case 0x0092: { // PALETTE
            if (namesOnly)
                break;
            const int n = c.u16();
            c.need(qsizetype(n) * 4);
            std::vector<QRgb> colors;
            for (int i = 0; i < n; ++i) {
                const quint8 red = c.u8(), green = c.u8(), blue = c.u8();
                c.u8();
                colors.push_back(qRgb(red, green, blue) & 0xFFFFFF);
            }
            // The file's colours replace the first ones of the default.
            for (size_t i = 0; i < colors.size() && i < g.palette.size(); ++i)
                g.palette[i] = colors[i];
            break;
        }
        case 0x002F: // FILEPASS
            throw ESpreadsheetError(QStringLiteral("Файл XLS зашифрован"));
        case 0x0085: { // BOUNDSHEET
            const quint32 offset = c.u32();
            c.u8();
            const quint8 type = c.u8();
            const QString name = c.string(true);
            // Chart and macro sheets are left out, of both the names and the loaded workbook.
            if (type == 0) // worksheets only
                g.sheets.push_back({name, offset});
            break;
        }
        case 0x041E: { // FORMAT
            if (namesOnly)
                break;
            const int id = c.u16();
            formats.insert(id, c.string(false));
            break;
        }
        case 0x00E0: { // XF
            if (namesOnly)
                break;
            XlsXf xf;
            xf.font = c.u16();
            xf.format = c.u16();
            // The number format code is also kept apart from the whole format: readXlsSheet asks
            // it whether a number is a date.
            g.xfFormats.push_back(formats.contains(xf.format) ? formats.value(xf.format) : builtinFormat(xf.format));
            c.u16();
            xf.align = c.u8();
            xf.rotation = c.u8();
            c.skip(1);
            xf.used = c.u8();
            xf.border1 = c.u32();
            xf.border2 = c.u32();
            xf.fill = c.u16();
            xfs.push_back(xf);
            break;
        }
        case 0x00FC: { // SST
            if (namesOnly)
                break;
            std::vector<QByteArray> parts{r.data};
            while (rr.peekType() == 0x003C && rr.next(r))
                parts.push_back(r.data);
            g.sst = readSst(parts);
            break;
        }
        default:
            break;
        }
    }
    return finish();
}

void readXlsSheet(const QByteArray &stream, const SheetInfo &info, const Globals &g, Workbook &wb, Worksheet &ws)
{
    if (info.offset >= quint32(stream.size()))
        xlsDamaged(QStringLiteral("лист вне файла"));
    RecordReader rr(stream, info.offset);
    Record r;
    if (!rr.next(r) || r.type != 0x0809)
        xlsDamaged(QStringLiteral("нет начала листа"));
    auto isDate = [&](int xf) { return xf >= 0 && size_t(xf) < g.xfFormats.size() && isDateFormatCode(g.xfFormats[xf]); };
    // The workbook format of each XF, made when first used.
    std::vector<int> formatIds(g.xfCells.size(), -1);
    auto put = [&](int row, int col, int xf, const QVariant &v) {
        // With no XFs at all, cells take the default format; otherwise an XF number outside the
        // list means damage.
        int id = 0;
        if (!g.xfCells.empty()) {
            if (xf < 0 || size_t(xf) >= g.xfCells.size())
                xlsDamaged(QStringLiteral("формат ячейки вне списка форматов"));
            // -1 marks an XF not met yet. Equal XFs share one id through addFormat, and an XF that
            // no cell uses adds nothing to the workbook.
            if (formatIds[size_t(xf)] < 0)
                formatIds[size_t(xf)] = wb.addFormat(g.xfCells[size_t(xf)]);
            id = formatIds[size_t(xf)];
        }
        ws.setCell(row, col, v, id);
    };
    auto number = [&](int row, int col, int xf, double v) {
        // The file stores dates as plain day numbers; only the XF's format code tells them apart.
        put(row, col, xf, isDate(xf) ? QVariant(daysToDateTime(v)) : QVariant(v));
    };
    // Columns are 16-bit in the file and may exceed MaxColumns. Blanks and merges out there are
    // skipped, while setCell raises for a value.
    auto inSheet = [](int row, int col) { return row < Worksheet::MaxRows && col < Worksheet::MaxColumns; };
    int pendingRow = -1, pendingCol = -1, pendingXf = 0; // a formula whose text follows in STRING
    while (rr.next(r)) {
        Cursor c(r.data);
        switch (r.type) {
        case 0x000A:
            return;
        case 0x00FD: { // LABELSST
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            const quint32 i = c.u32();
            if (i >= g.sst.size())
                xlsDamaged(QStringLiteral("ссылка на строку вне таблицы строк"));
            put(row, col, xf, g.sst[i]);
            break;
        }
        case 0x0204: { // LABEL
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            put(row, col, xf, c.string(false));
            break;
        }
        case 0x00D6: { // RSTRING
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            put(row, col, xf, c.string(false));
            break;
        }
        case 0x0203: { // NUMBER
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            number(row, col, xf, c.f64());
            break;
        }
        case 0x027E: { // RK
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            number(row, col, xf, rkValue(c.u32()));
            break;
        }
        case 0x00BD: { // MULRK
            const int row = c.u16();
            int col = c.u16();
            // Each entry takes six bytes and the last column's two end the record, hence the + 2.
            // For three cells the record has 24 bytes: after the third, the position is 22 and the
            // loop stops.
            while (c.pos() + 2 < c.size()) {
                const int xf = c.u16();
                number(row, col++, xf, rkValue(c.u32()));
            }
            break;
        }
        case 0x0205: { // BOOLERR
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            const quint8 v = c.u8();
            const quint8 isError = c.u8();
            // v is a truth value or an error code, depending on this flag. An unknown code leaves
            // no cell.
            if (!isError)
                put(row, col, xf, v != 0);
            else if (const std::optional<CellErrorCode> code = cellErrorFromCode(v))
                put(row, col, xf, errorValue(*code));
            break;
        }
        case 0x0006: { // FORMULA: its cached result
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            c.need(8);
            const QByteArray res = r.data.mid(6, 8);
            // Two 0xFF bytes at the end would make the double a NaN, so they mark a result that
            // isn't a number: byte 0 then gives its kind and byte 2 its value. Text isn't stored
            // here; the cell is remembered until its STRING record comes.
            if (quint8(res[6]) == 0xFF && quint8(res[7]) == 0xFF) {
                switch (quint8(res[0])) {
                case 0: pendingRow = row; pendingCol = col; pendingXf = xf; break;
                case 1:
                    put(row, col, xf, res[2] != 0);
                    ws.setFormula(row, col);
                    break;
                case 2:
                    if (const std::optional<CellErrorCode> code = cellErrorFromCode(quint8(res[2]))) {
                        put(row, col, xf, errorValue(*code));
                        ws.setFormula(row, col);
                    }
                    break;
                default: break;
                }
            } else {
                number(row, col, xf, qFromLittleEndian<double>(res.constData()));
                ws.setFormula(row, col);
            }
            break;
        }
        case 0x0207: // STRING after a text formula
            // Without a waiting formula the text has no cell to go to and is ignored. Clearing the
            // row afterwards keeps a later STRING from writing the same cell again.
            if (pendingRow >= 0) {
                put(pendingRow, pendingCol, pendingXf, c.string(false));
                ws.setFormula(pendingRow, pendingCol);
            }
            pendingRow = -1;
            break;
        case 0x0201: { // BLANK: a formatted empty cell exists as in the other formats
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            // A blank doesn't replace a cell that an earlier record filled.
            if (inSheet(row, col) && !ws.cell(row, col))
                put(row, col, xf, QVariant());
            break;
        }
        case 0x00BE: { // MULBLANK: a run of them, the last column at the end
            const int row = c.u16();
            int col = c.u16();
            while (c.pos() + 2 < c.size()) {
                const int xf = c.u16();
                if (inSheet(row, col) && !ws.cell(row, col))
                    put(row, col, xf, QVariant());
                ++col;
            }
            break;
        }
        case 0x00E5: { // MERGEDCELLS
            const int n = c.u16();
            for (int i = 0; i < n; ++i) {
                CellRange m;
                m.firstRow = c.u16();
                m.lastRow = c.u16();
                m.firstColumn = c.u16();
                m.lastColumn = c.u16();
                // The file gives rows before columns, each as first and last. A reversed range, or
                // one that leaves the sheet, is skipped and the rest are still merged.
                if (m.lastRow >= m.firstRow && m.lastColumn >= m.firstColumn && inSheet(m.lastRow, m.lastColumn))
                    ws.mergeCells(m);
            }
            break;
        }
        case 0x007D: { // COLINFO
            const int first = c.u16(), last = c.u16(), width = c.u16();
            c.u16();
            const quint16 flags = c.u16();
            // Widths count 1/256 of a 7-pixel digit, the cell padding included.
            const double pixels = std::trunc(((width + 18) / 256.0) * 7);
            // Flag 0x0002 marks a width that was set, not the default. A record that spans more
            // than 256 columns is ignored, so it can't fill the sheet with widths.
            if (last - first < 256 && (flags & 0x0002))
                for (int col = first; col <= last; ++col)
                    ws.setColumnWidth(col, pixels / 96.0);
            break;
        }
        case 0x0208: { // ROW
            const int row = c.u16();
            c.skip(4);
            const quint16 height = c.u16();
            c.skip(4);
            const quint32 flags = c.u32();
            // Only a height set by hand (0x40) is kept, and not one whose top bit marks it as the
            // default. Heights are in twips: 300 gives 0.208 inch.
            if ((flags & 0x40) && !(height & 0x8000))
                ws.setRowHeight(row, height / 1440.0);
            break;
        }
        default:
            break;
        }
    }
}

QByteArray workbookStream(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(fileName));
    const QByteArray file = f.readAll();
    QByteArray stream;
    if (readCompoundStream(file, QStringLiteral("Workbook"), stream))
        return stream;
    // Excel 5 and 95 name the stream Book, so finding it leads to a message about the version
    // instead of one about a missing workbook.
    if (readCompoundStream(file, QStringLiteral("Book"), stream))
        throw ESpreadsheetError(QStringLiteral("Поддерживаются только файлы XLS Excel 97 и новее"));
    throw ESpreadsheetError(QStringLiteral("В файле \"%1\" нет книги Excel").arg(fileName));
}

} // namespace

QStringList readXlsSheetNames(const QString &fileName)
{
    const QByteArray stream = workbookStream(fileName);
    QStringList names;
    for (const SheetInfo &s : readGlobals(stream, true).sheets)
        names << s.name;
    return names;
}

Workbook readXls(const QString &fileName)
{
    const QByteArray stream = workbookStream(fileName);
    // The globals come first, because the sheets resolve their strings and formats through them.
    // stream and g must live until the last sheet is read, as they are passed by reference. A
    // sheet name that addSheet refuses ends the whole load with its exception.
    const Globals g = readGlobals(stream, false);
    Workbook wb;
    for (const SheetInfo &s : g.sheets) {
        Worksheet &ws = wb.addSheet(s.name);
        readXlsSheet(stream, s, g, wb, ws);
    }
    return wb;
}

} // namespace xp
