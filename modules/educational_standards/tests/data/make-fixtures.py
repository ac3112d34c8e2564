#!/usr/bin/python3
"""Makes the workbooks of the GOS-2 import: a flat ODS written here is
converted by LibreOffice into gos2.xlsx and gos2.ods. Hours are number
cells. The rows: a header, a discipline before any group, an unnumbered
cycle, a group in lower case, two new disciplines (one index with a blank,
one name with an apostrophe), the Cyrillic kind «С», a discipline whose
name is too long for the table, a known cycle, group and discipline by
index, the empty third cell that ends the sheet and a row after it."""
import os, shutil, subprocess, tempfile
from xml.sax.saxutils import escape

here = os.path.dirname(os.path.abspath(__file__))
long_name = ("Очень длинное наименование дисциплины " * 10)[:300]
rows = [
    ["Индекс", "Наименование", "Часы"],
    ["Т.1", "Тактика", 40],
    ["", "2. Специальные дисциплины", "C"],
    ["СД.01", "Радиолокация", "g"],
    ["СД.01.1", "Основы радиолокации", 120],
    ["СД.01 .2", "Метод Д'Аламбера", 60],
    ["Х", "Кириллическая буква", "С"],
    ["", long_name, 30],
    ["ОПД", "Общепрофессиональные дисциплины", "c"],
    ["ОПД.Ф", "Федеральный компонент", "G"],
    ["ОПД.Ф.10", "Физика", 100],
    ["Z.1", "После пустой строки", ""],
    ["Z.2", "Не читается", 5],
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
<office:body><office:spreadsheet><table:table table:name="ГОС-2">%s</table:table><table:table table:name="Второй"><table:table-row><table:table-cell office:value-type="string"><text:p>не читается</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>
</office:document>
""" % body

tmp = tempfile.mkdtemp()
try:
    src = os.path.join(tmp, "gos2.fods")
    with open(src, "w", encoding="utf-8") as f:
        f.write(fods)
    for fmt, filt in (("xlsx", "Calc MS Excel 2007 XML"), ("ods", "calc8")):
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", fmt + ":" + filt, "--outdir", tmp, src], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "gos2." + fmt), os.path.join(here, "gos2." + fmt))
finally:
    shutil.rmtree(tmp)
