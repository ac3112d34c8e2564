// Excel 97 (BIFF8) reader: sheet names, cell values (dates through their
// number formats), merged ranges, column widths and row heights.
#include "WorkbookIO.h"

#include "CompoundFile.h"
#include "DateUtils.h"

#include <QFile>
#include <QHash>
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
    explicit RecordReader(const QByteArray &s, qsizetype pos = 0) : m_s(s), m_pos(pos) {}
    bool next(Record &r)
    {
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
        skip(std::min<qsizetype>(runs * 4 + ext, m_d.size() - m_pos));
        return s;
    }
    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_d.size(); }

private:
    const QByteArray &m_d;
    qsizetype m_pos = 0;
};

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

QString builtinFormat(int id)
{
    switch (id) {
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
    default: return QString();
    }
}

struct SheetInfo
{
    QString name;
    quint32 offset;
};

struct Globals
{
    std::vector<SheetInfo> sheets;
    std::vector<QString> sst;
    std::vector<QString> xfFormats; // number format code per XF
};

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
        while (left > 0) {
            if (avail() == 0) {
                nextPart();
                flags = quint8(rd(1)[0]);
            }
            const bool wide = flags & 0x01;
            const qsizetype k = std::min(left, wide ? avail() / 2 : avail());
            if (k <= 0)
                xlsDamaged(QStringLiteral("таблица строк"));
            const QByteArray b = rd(wide ? k * 2 : k);
            for (qsizetype j = 0; j < k; ++j)
                s += wide ? QChar(qFromLittleEndian<quint16>(b.constData() + j * 2)) : QChar(uchar(b[j]));
            left -= k;
        }
        rd(qsizetype(runs) * 4 + ext);
        out.push_back(s);
    }
    return out;
}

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
    while (rr.next(r)) {
        Cursor c(r.data);
        switch (r.type) {
        case 0x000A: // EOF
            return g;
        case 0x002F: // FILEPASS
            throw ESpreadsheetError(QStringLiteral("Файл XLS зашифрован"));
        case 0x0085: { // BOUNDSHEET
            const quint32 offset = c.u32();
            c.u8();
            const quint8 type = c.u8();
            const QString name = c.string(true);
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
            c.u16();
            const int id = c.u16();
            g.xfFormats.push_back(formats.contains(id) ? formats.value(id) : builtinFormat(id));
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
    return g;
}

void readXlsSheet(const QByteArray &stream, const SheetInfo &info, const Globals &g, Worksheet &ws)
{
    if (info.offset >= quint32(stream.size()))
        xlsDamaged(QStringLiteral("лист вне файла"));
    RecordReader rr(stream, info.offset);
    Record r;
    if (!rr.next(r) || r.type != 0x0809)
        xlsDamaged(QStringLiteral("нет начала листа"));
    auto isDate = [&](int xf) { return xf >= 0 && size_t(xf) < g.xfFormats.size() && isDateFormatCode(g.xfFormats[xf]); };
    auto number = [&](int row, int col, int xf, double v) {
        ws.setValue(row, col, isDate(xf) ? QVariant(daysToDateTime(v)) : QVariant(v));
    };
    auto inSheet = [](int row, int col) { return row < Worksheet::MaxRows && col < Worksheet::MaxColumns; };
    int pendingRow = -1, pendingCol = -1; // a formula whose text follows in STRING
    while (rr.next(r)) {
        Cursor c(r.data);
        switch (r.type) {
        case 0x000A:
            return;
        case 0x00FD: { // LABELSST
            const int row = c.u16(), col = c.u16();
            c.u16();
            const quint32 i = c.u32();
            if (i >= g.sst.size())
                xlsDamaged(QStringLiteral("ссылка на строку вне таблицы строк"));
            ws.setValue(row, col, g.sst[i]);
            break;
        }
        case 0x0204: { // LABEL
            const int row = c.u16(), col = c.u16();
            c.u16();
            ws.setValue(row, col, c.string(false));
            break;
        }
        case 0x00D6: { // RSTRING
            const int row = c.u16(), col = c.u16();
            c.u16();
            ws.setValue(row, col, c.string(false));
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
            while (c.pos() + 2 < c.size()) {
                const int xf = c.u16();
                number(row, col++, xf, rkValue(c.u32()));
            }
            break;
        }
        case 0x0205: { // BOOLERR
            const int row = c.u16(), col = c.u16();
            c.u16();
            const quint8 v = c.u8();
            const quint8 isError = c.u8();
            if (!isError)
                ws.setValue(row, col, v != 0);
            break;
        }
        case 0x0006: { // FORMULA: its cached result
            const int row = c.u16(), col = c.u16(), xf = c.u16();
            c.need(8);
            const QByteArray res = r.data.mid(6, 8);
            if (quint8(res[6]) == 0xFF && quint8(res[7]) == 0xFF) {
                switch (quint8(res[0])) {
                case 0: pendingRow = row; pendingCol = col; break;
                case 1:
                    ws.setValue(row, col, res[2] != 0);
                    ws.setFormula(row, col);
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
            if (pendingRow >= 0) {
                ws.setValue(pendingRow, pendingCol, c.string(false));
                ws.setFormula(pendingRow, pendingCol);
            }
            pendingRow = -1;
            break;
        case 0x0201: { // BLANK: a formatted empty cell exists as in the other formats
            const int row = c.u16(), col = c.u16();
            c.u16();
            if (inSheet(row, col) && !ws.cell(row, col))
                ws.setFormatId(row, col, 0);
            break;
        }
        case 0x00BE: { // MULBLANK: a run of them, the last column at the end
            const int row = c.u16();
            int col = c.u16();
            while (c.pos() + 2 < c.size()) {
                c.u16();
                if (inSheet(row, col) && !ws.cell(row, col))
                    ws.setFormatId(row, col, 0);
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
    const Globals g = readGlobals(stream, false);
    Workbook wb;
    for (const SheetInfo &s : g.sheets) {
        Worksheet &ws = wb.addSheet(s.name);
        readXlsSheet(stream, s, g, ws);
    }
    return wb;
}

} // namespace xp
