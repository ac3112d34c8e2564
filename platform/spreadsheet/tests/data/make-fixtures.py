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
