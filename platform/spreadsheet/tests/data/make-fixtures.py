#!/usr/bin/python3
"""Makes the reader fixtures with outside tools: sheets.xlsx with openpyxl,
sheets-xlwt.xls with xlwt, sheets.xls converted from the XLSX and sheets.ods
from the xlwt file by LibreOffice (which keeps Boolean cells as
formulas =TRUE() with the value 1, as sheets.ods.expected.txt says).
sheets.expected.txt is what the others hold."""
import datetime, os, shutil, subprocess, sys, tempfile

import openpyxl
import xlwt

here = os.path.dirname(os.path.abspath(__file__))

wb = openpyxl.Workbook()
a = wb.active
a.title = "Первый лист"
a["A1"] = "Заголовок таблицы"
a.merge_cells("A1:C1")
a["A2"] = "Текст"
a["B2"] = 42
a["C2"] = -2.5
a["A3"] = True
a["B3"] = datetime.datetime(2024, 2, 29, 0, 0)
a["B3"].number_format = "dd.mm.yyyy"
a["C3"] = datetime.datetime(2023, 12, 31, 23, 59, 58)
a["C3"].number_format = "dd.mm.yyyy hh:mm:ss"
a["A5"] = "после пустой строки"
b = wb.create_sheet("Второй (итоги)")
b["B2"] = "Ёлка"
b["D4"] = 1000000
wb.save(os.path.join(here, "sheets.xlsx"))

x = xlwt.Workbook(encoding="utf-8")
xa = x.add_sheet("Первый лист")
xa.write_merge(0, 0, 0, 2, "Заголовок таблицы")
xa.write(1, 0, "Текст")
xa.write(1, 1, 42)
xa.write(1, 2, -2.5)
xa.write(2, 0, True)
xa.write(2, 1, datetime.datetime(2024, 2, 29), xlwt.easyxf(num_format_str="dd.mm.yyyy"))
xa.write(2, 2, datetime.datetime(2023, 12, 31, 23, 59, 58), xlwt.easyxf(num_format_str="dd.mm.yyyy hh:mm:ss"))
xa.write(4, 0, "после пустой строки")
xb = x.add_sheet("Второй (итоги)")
xb.write(1, 1, "Ёлка")
xb.write(3, 3, 1000000)
x.save(os.path.join(here, "sheets-xlwt.xls"))

with tempfile.TemporaryDirectory() as tmp:
    for source, fmt in (("sheets.xlsx", "xls"), ("sheets-xlwt.xls", "ods")):
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", fmt, "--outdir", tmp, os.path.join(here, source)],
                       check=True, stdout=subprocess.DEVNULL)
        made = os.path.splitext(source)[0] + "." + fmt
        shutil.copy(os.path.join(tmp, made), os.path.join(here, "sheets." + fmt))

# questions.xlsx, questions.ods and questions.xls for the question import of
# the attestation module: a formula cell whose text has a run of blanks, a
# block merged over two rows, an error cell (=1/0), and a second sheet whose
# first column is empty. Written as a flat OpenDocument file that LibreOffice
# recalculates and converts.
from xml.sax.saxutils import escape, quoteattr


def q_cell(value):
    if value is None:
        return "<table:table-cell/>"
    if value == "covered":
        return "<table:covered-table-cell/>"
    if isinstance(value, tuple):  # (formula, attributes of its stored value, shown text)
        formula, attrs, shown = value
        return ('<table:table-cell table:formula=%s %s><text:p>%s</text:p></table:table-cell>'
                % (quoteattr("of:" + formula), attrs, escape(shown)))
    if isinstance(value, int):
        return ('<table:table-cell office:value-type="float" office:value="%d"><text:p>%d</text:p></table:table-cell>'
                % (value, value))
    span = ""
    if value.startswith("merged:"):
        value = value[len("merged:"):]
        span = ' table:number-rows-spanned="2" table:number-columns-spanned="1"'
    return ('<table:table-cell office:value-type="string"%s><text:p>%s</text:p></table:table-cell>'
            % (span, escape(value)))


header = ["Дисциплина", "Семестр", "Тема", "№", "Тип", "Время", "Баллы", "Название", "Текст", "ОТВЕТ", "ОТВЕТ",
          "Правильные"]
question_sheets = [
    ("Вопросы", [
        header,
        ["merged:Тактика Б1.О.07", 1, ('="1.2"&"   "&"Радиостанции"', 'office:value-type="string" '
                                    'office:string-value="1.2   Радиостанции"', "1.2   Радиостанции"),
         5, 1, 2, 3, "Диапазон", "Какой диапазон?", "x", ("=1/0", 'office:value-type="float" office:value="0"', "#DIV/0!"),
         "1,2"],
        ["covered", 1, "Антенны", 6, 2, 1, 1, "Антенны связи", "Выберите", "Штыревая", "Рамочная", "1"],
    ]),
    ("Без дисциплин", [
        header,
        [None, 1, "Тема", 7, 1, 1, 1, "Без дисциплины", "Текст", "а", None, "1"],
    ]),
]
q_doc = ('<?xml version="1.0" encoding="UTF-8"?>\n'
         '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
         'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
         'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
         'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
         'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
         '<office:body><office:spreadsheet>%s</office:spreadsheet></office:body></office:document>'
         % "".join('<table:table table:name=%s>%s</table:table>'
                   % (quoteattr(name), "".join("<table:table-row>%s</table:table-row>" % "".join(q_cell(v) for v in row)
                                               for row in rows))
                   for name, rows in question_sheets))
# LibreOffice writes a text formula's result into an XLS file only when it
# has calculated the formula: the XLS is made from the XLSX with
# recalculation on load switched on in a profile of its own.
recalc = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<oor:items xmlns:oor="http://openoffice.org/2001/registry">'
          '<item oor:path="/org.openoffice.Office.Calc/Formula/Load">'
          '<prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item></oor:items>')
with tempfile.TemporaryDirectory() as tmp:
    source = os.path.join(tmp, "questions.fods")
    with open(source, "w", encoding="utf-8") as f:
        f.write(q_doc)
    os.makedirs(os.path.join(tmp, "profile", "user"))
    with open(os.path.join(tmp, "profile", "user", "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write(recalc)
    for src, fmt, filt in ((source, "xlsx", "Calc MS Excel 2007 XML"), (source, "ods", "calc8"),
                           (os.path.join(here, "questions.xlsx"), "xls", "MS Excel 97")):
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", fmt + ":" + filt, "--outdir", here, src], check=True,
                       stdout=subprocess.DEVNULL)


def make_vertical_alignment():
    """valign.xlsx, valign.xls and valign.ods: one row with cells aligned
    bottom, top and middle and one left at the default, written by hand as a
    flat ODS and saved in each format by LibreOffice."""
    cells = (("vb", "bottom", "снизу"), ("vt", "top", "сверху"), ("vm", "middle", "по центру"))
    styles = "".join('<style:style style:name="%s" style:family="table-cell" style:parent-style-name="Default">'
                     '<style:table-cell-properties style:vertical-align="%s"/></style:style>' % (n, v)
                     for n, v, _ in cells)
    row = "".join('<table:table-cell table:style-name="%s" office:value-type="string"><text:p>%s</text:p>'
                  '</table:table-cell>' % (n, t) for n, _, t in cells)
    row += '<table:table-cell office:value-type="string"><text:p>обычная</text:p></table:table-cell>'
    doc = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
           ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
           ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
           ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
           ' office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
           '<office:automatic-styles>%s</office:automatic-styles>'
           '<office:body><office:spreadsheet><table:table table:name="Выравнивание"><table:table-row>%s'
           '</table:table-row></table:table></office:spreadsheet></office:body></office:document>') % (styles, row)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "valign.fods")
        with open(source, "w", encoding="utf-8") as f:
            f.write(doc)
        for fmt in ("xlsx", "xls", "ods"):
            subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                            "--convert-to", fmt, "--outdir", tmp, source], check=True, stdout=subprocess.DEVNULL)
            shutil.copy(os.path.join(tmp, "valign." + fmt), os.path.join(here, "valign." + fmt))


make_vertical_alignment()
