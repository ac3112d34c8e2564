#!/usr/bin/env python3
"""Writes the golden workbooks of the spreadsheet page test beside it, by
hand from the XML parts (no spreadsheet library), so that the readers are
tested on files no writer of ours made: sheet-cells.xlsx and its twins
sheet-cells.ods and sheet-cells.xls (BIFF8 records in a compound file; the
same sheets, sizes and formats). The expected page
dump beside them (sheet-cells.dump) is checked by hand and kept."""
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
{sheets}
</Types>"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="dd.mm.yyyy"/><numFmt numFmtId="165" formatCode="#,##0.00"/></numFmts>
<fonts count="3">
<font><sz val="11"/><name val="Calibri"/></font>
<font><b/><sz val="12"/><color rgb="FF000080"/><name val="Arial"/></font>
<font><i/><u/><strike/><sz val="10"/><color rgb="FFC00000"/><name val="Times New Roman"/></font>
</fonts>
<fills count="3">
<fill><patternFill patternType="none"/></fill>
<fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="solid"><fgColor rgb="FFD9D9D9"/></patternFill></fill>
</fills>
<borders count="2">
<border><left/><right/><top/><bottom/><diagonal/></border>
<border><left style="thin"><color rgb="FF0000FF"/></left><right style="thin"><color rgb="FF0000FF"/></right>
<top style="thin"><color rgb="FF0000FF"/></top><bottom style="thin"><color rgb="FF0000FF"/></bottom><diagonal/></border>
</borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="6">
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>
<xf numFmtId="2" fontId="0" fillId="0" borderId="1" xfId="0"/>
<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment horizontal="right" vertical="top"/></xf>
<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0"/>
</cellXfs>
</styleSheet>"""

STRINGS = ["Ведомость [x]", "Иванов И.И.", "неявка", "Всего"]

SHEETS = [
    ("Ведомость", """<cols><col min="1" max="1" width="20" customWidth="1"/><col min="2" max="2" width="12" customWidth="1"/>
<col min="3" max="3" width="14" customWidth="1"/></cols>
<sheetData>
<row r="1" ht="24" customHeight="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" s="1"/><c r="C1" s="1"/></row>
<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" s="2"><v>4.5</v></c><c r="C2" s="3"><v>46337</v></c></row>
<row r="3"><c r="A3" t="b"><v>1</v></c><c r="B3" s="4" t="s"><v>2</v></c><c r="C3" s="5"><v>1234567.891</v></c></row>
</sheetData>
<mergeCells count="1"><mergeCell ref="A1:C1"/></mergeCells>"""),
    ("Итоги", """<sheetData>
<row r="1"><c r="A1" t="s"><v>3</v></c><c r="B1"><v>2</v></c></row>
</sheetData>"""),
]


def sheet_xml(body):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            + body + '</worksheet>')


def write(name):
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as z:
        overrides = "\n".join(
            '<Override PartName="/xl/worksheets/sheet%d.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1)
            for i in range(len(SHEETS)))
        z.writestr("[Content_Types].xml", CONTENT_TYPES.format(sheets=overrides))
        z.writestr("_rels/.rels", ROOT_RELS)
        sheets = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1)
                         for i, (n, _) in enumerate(SHEETS))
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                   '<sheets>' + sheets + '</sheets></workbook>')
        rels = "".join('<Relationship Id="rId%d" '
                       'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
                       'Target="worksheets/sheet%d.xml"/>' % (i + 1, i + 1) for i in range(len(SHEETS)))
        n = len(SHEETS)
        rels += ('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                 'relationships/styles" Target="styles.xml"/>' % (n + 1))
        rels += ('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                 'relationships/sharedStrings" Target="sharedStrings.xml"/>' % (n + 2))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   + rels + '</Relationships>')
        z.writestr("xl/styles.xml", STYLES)
        z.writestr("xl/sharedStrings.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
                   % (len(STRINGS), len(STRINGS))
                   + "".join("<si><t>%s</t></si>" % s for s in STRINGS) + "</sst>")
        for i, (_, body) in enumerate(SHEETS):
            z.writestr("xl/worksheets/sheet%d.xml" % (i + 1), sheet_xml(body))


ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
          'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2"')

# The XLSX column widths of 20, 12 and 14 characters are 140, 84 and 98
# pixels; its first row is 24 points high.
ODS_CONTENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content %s><office:automatic-styles>
<style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="1.4583333in"/></style:style>
<style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="0.875in"/></style:style>
<style:style style:name="co3" style:family="table-column"><style:table-column-properties style:column-width="1.0208333in"/></style:style>
<style:style style:name="ro1" style:family="table-row"><style:table-row-properties style:row-height="24pt" style:use-optimal-row-height="false"/></style:style>
<number:number-style style:name="N2"><number:number number:decimal-places="2" number:min-integer-digits="1"/></number:number-style>
<number:number-style style:name="N4"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<number:date-style style:name="D1"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Шапка"><style:paragraph-properties fo:text-align="center"/></style:style>
<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"><style:table-cell-properties fo:border="0.06pt solid #0000ff"/></style:style>
<style:style style:name="ce3" style:family="table-cell" style:data-style-name="D1"/>
<style:style style:name="ce4" style:family="table-cell"><style:table-cell-properties style:vertical-align="top"/><style:paragraph-properties fo:text-align="end"/>
<style:text-properties style:font-name="Times New Roman" fo:font-size="10pt" fo:font-style="italic" style:text-underline-style="solid" style:text-line-through-style="solid" fo:color="#c00000"/></style:style>
<style:style style:name="ce5" style:family="table-cell" style:data-style-name="N4"/>
</office:automatic-styles><office:body><office:spreadsheet>
<table:table table:name="Ведомость">
<table:table-column table:style-name="co1"/><table:table-column table:style-name="co2"/><table:table-column table:style-name="co3"/>
<table:table-row table:style-name="ro1"><table:table-cell table:style-name="ce1" table:number-columns-spanned="3" table:number-rows-spanned="1" office:value-type="string"><text:p>Ведомость [x]</text:p></table:table-cell><table:covered-table-cell table:style-name="ce1"/><table:covered-table-cell table:style-name="ce1"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Иванов И.И.</text:p></table:table-cell><table:table-cell table:style-name="ce2" office:value-type="float" office:value="4.5"><text:p>4,50</text:p></table:table-cell><table:table-cell table:style-name="ce3" office:value-type="date" office:date-value="2026-11-11"><text:p>11.11.2026</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>ИСТИНА</text:p></table:table-cell><table:table-cell table:style-name="ce4" office:value-type="string"><text:p>неявка</text:p></table:table-cell><table:table-cell table:style-name="ce5" office:value-type="float" office:value="1234567.891"><text:p>1 234 567,89</text:p></table:table-cell></table:table-row>
</table:table>
<table:table table:name="Итоги">
<table:table-row><table:table-cell office:value-type="string"><text:p>Всего</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="2"><text:p>2</text:p></table:table-cell></table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document-content>""" % ODS_NS

# The header's look comes from a named style of styles.xml.
ODS_STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles %s><office:styles>
<style:style style:name="Шапка" style:family="table-cell"><style:table-cell-properties fo:background-color="#d9d9d9" fo:border="0.06pt solid #0000ff" style:vertical-align="middle"/>
<style:text-properties style:font-name="Arial" fo:font-size="12pt" fo:font-weight="bold" fo:color="#000080"/></style:style>
</office:styles></office:document-styles>""" % ODS_NS


def write_ods(name):
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml",
                   '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">'
                   '<manifest:file-entry manifest:full-path="/" '
                   'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                   '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                   '<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>'
                   '</manifest:manifest>')
        z.writestr("styles.xml", ODS_STYLES)
        z.writestr("content.xml", ODS_CONTENT)


def rec(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


def short_text(text):
    return struct.pack("<BB", len(text), 1) + text.encode("utf-16-le")


def long_text(text):
    return struct.pack("<HB", len(text), 1) + text.encode("utf-16-le")


def bof(kind):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def font(height_pt, name, bold=False, italic=False, strike=False, underline=False, color=0x7FFF):
    flags = (0x0002 if italic else 0) | (0x0008 if strike else 0)
    return rec(0x0031, struct.pack("<HHHHHBBBB", int(height_pt * 20), flags, color, 700 if bold else 400, 0,
                                   1 if underline else 0, 0, 0xCC, 0) + short_text(name))


def xf(font_index, fmt, align, border1=0, border2=0, fill=(64 | 65 << 7), style=False):
    # A cell XF marks its alignment group (0x10) as its own only when it has
    # an alignment of its own, as Excel and LibreOffice write it.
    used = 0x00 if style else (0xF8 if align != 0x20 else 0xE8)
    return rec(0x00E0, struct.pack("<HHHBBBBIIH", font_index, fmt, 0xFFF5 if style else 0x0000, align, 0, 0,
                                   used, border1, border2, fill))


# The default palette (indexes 8 to 63) with two colours of this file.
PALETTE = [0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
           0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
           0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
           0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
           0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
           0x003300, 0x333300, 0x993300, 0x993366, 0xD9D9D9, 0xC00000]
GREY, DARK_RED, BLUE, NAVY = 62, 63, 12, 18


def sheet_stream(cells, widths=(), heights=(), merges=()):
    out = bof(0x0010)
    for col, chars in widths:
        out += rec(0x007D, struct.pack("<HHHHHH", col, col, chars * 256, 15, 0x0002, 0))
    for row, points in heights:
        out += rec(0x0208, struct.pack("<HHHHHHI", row, 0, 3, points * 20, 0, 0, 0x0140 | 15 << 16))
    out += b"".join(cells)
    if merges:
        out += rec(0x00E5, struct.pack("<H", len(merges)) + b"".join(struct.pack("<HHHH", *m) for m in merges))
    return out + rec(0x000A)


def write_xls(name):
    thin_blue = 1 | 1 << 4 | 1 << 8 | 1 << 12 | BLUE << 16 | BLUE << 23
    thin_blue2 = BLUE | BLUE << 7
    globals_head = bof(0x0005)
    globals_head += font(10, "Arial") + font(12, "Arial", bold=True, color=NAVY) + font(10, "Arial") + font(10, "Arial")
    # Font index 4 does not exist: this one is index 5.
    globals_head += font(10, "Times New Roman", italic=True, strike=True, underline=True, color=DARK_RED)
    globals_head += rec(0x041E, struct.pack("<H", 164) + long_text("dd.mm.yyyy"))
    globals_head += rec(0x041E, struct.pack("<H", 165) + long_text("#,##0.00"))
    globals_head += b"".join(xf(0, 0, 0x20, style=True) for _ in range(15))
    globals_head += xf(0, 0, 0x20)                                                  # 15 default
    globals_head += xf(1, 0, 0x12, thin_blue, thin_blue2 | 1 << 26, GREY | 64 << 7)  # 16 header
    globals_head += xf(0, 2, 0x20, thin_blue, thin_blue2)                           # 17 0.00
    globals_head += xf(0, 164, 0x20)                                                # 18 date
    globals_head += xf(5, 0, 0x03)                                                  # 19 right, top
    globals_head += xf(0, 165, 0x20)                                                # 20 #,##0.00
    globals_head += rec(0x0092, struct.pack("<H", len(PALETTE))
                        + b"".join(struct.pack("<BBBB", c >> 16, c >> 8 & 0xFF, c & 0xFF, 0) for c in PALETTE))
    sst = STRINGS
    globals_tail = rec(0x00FC, struct.pack("<II", len(sst), len(sst)) + b"".join(long_text(t) for t in sst))
    globals_tail += rec(0x000A)
    label = lambda r, c, x, i: rec(0x00FD, struct.pack("<HHHI", r, c, x, i))
    number = lambda r, c, x, v: rec(0x0203, struct.pack("<HHHd", r, c, x, v))
    sheets = [
        ("Ведомость", sheet_stream(
            [label(0, 0, 16, 0),
             label(1, 0, 15, 1), number(1, 1, 17, 4.5), number(1, 2, 18, 46337),
             rec(0x0205, struct.pack("<HHHBB", 2, 0, 15, 1, 0)), label(2, 1, 19, 2), number(2, 2, 20, 1234567.891)],
            widths=((0, 20), (1, 12), (2, 14)), heights=((0, 24),), merges=((0, 0, 0, 2),))),
        ("Итоги", sheet_stream([label(0, 0, 15, 3), number(0, 1, 15, 2)])),
    ]
    bound_len = sum(len(rec(0x0085, struct.pack("<IBB", 0, 0, 0) + short_text(n))) for n, _ in sheets)
    offset = len(globals_head) + bound_len + len(globals_tail)
    bounds = b""
    for n, data in sheets:
        bounds += rec(0x0085, struct.pack("<IBB", offset, 0, 0) + short_text(n))
        offset += len(data)
    stream = globals_head + bounds + globals_tail + b"".join(d for _, d in sheets)
    # Past the small-stream cutoff, so that the stream lies in whole sectors.
    stream += b"\0" * max(0, 4096 - len(stream))
    stream += b"\0" * (-len(stream) % 512)
    n = len(stream) // 512
    free, end, fat_sect = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
    fat = [i + 1 for i in range(n - 1)] + [end, end, fat_sect]
    fat += [free] * (128 - len(fat))

    def entry(name, kind, child, start, size):
        raw = name.encode("utf-16-le") + b"\0\0" if name else b""
        return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1)
                + struct.pack("<III", free, free, child) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16
                + struct.pack("<IQ", start, size))

    directory = entry("Root Entry", 5, 1, end, 0) + entry("Workbook", 2, free, 0, len(stream) - 0)
    directory += entry("", 0, free, 0, 0) * 2
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16
              + struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, n, 0, 4096, end, 0, end, 0)
              + struct.pack("<I", n + 1) + struct.pack("<I", free) * 108)
    assert len(header) == 512
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + stream + directory + struct.pack("<128I", *fat))


if __name__ == "__main__":
    write("sheet-cells.xlsx")
    write_ods("sheet-cells.ods")
    write_xls("sheet-cells.xls")
