#!/usr/bin/python3
"""Makes the workbooks of the discipline imports: a flat ODS written here is
converted by LibreOffice into disciplines.xlsx and disciplines.xls. Numbers
are number cells. The rows: a header, a cycle with a group and its
disciplines (a known one by index, a new one with a labour of 1,5, the first
again), a cycle the test's trigger refuses with a group and a discipline,
the empty third cell that ends the sheet and a row after it."""
import os, shutil, subprocess, sys, tempfile
from xml.sax.saxutils import escape

here = os.path.dirname(os.path.abspath(__file__))
rows = [
    ["Индекс", "Наименование", "Часы", "Код"],
    ["Б1", "Общий цикл", "C", ""],
    ["Б1 .О", "Обязательная", "G", ""],
    ["Б1.О.01", "Тактика", 2, "ПК-1"],
    ["Б1.О.05", "Военная топография", 1.5, "УК-2"],
    ["Б1.О.01", "Тактика", 3, "ПК-1"],
    ["Б7", "Отказной цикл", "C", ""],
    ["Б7.О", "Отказная группа", "G", ""],
    ["Б7.О.01", "Связь и АСУ", 4, ""],
    ["Х.01", "После пустой строки", "", ""],
    ["Х.02", "Не читается", 5, ""],
]

def cell(v):
    if isinstance(v, (int, float)):
        return '<table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>' % (v, v)
    if v == "":
        return "<table:table-cell/>"
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(v)

body = "".join("<table:table-row>%s</table:table-row>" % "".join(cell(v) for v in r) for r in rows)
fods = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Дисциплины">%s</table:table></office:spreadsheet></office:body>
</office:document>
""" % body

tmp = tempfile.mkdtemp()
try:
    src = os.path.join(tmp, "disciplines.fods")
    with open(src, "w", encoding="utf-8") as f:
        f.write(fods)
    for fmt, filt in (("xlsx", "Calc MS Excel 2007 XML"), ("xls", "MS Excel 97")):
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", fmt + ":" + filt, "--outdir", tmp, src], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "disciplines." + fmt), os.path.join(here, "disciplines." + fmt))
finally:
    shutil.rmtree(tmp)
