#!/usr/bin/python3
"""Writes import-sample-week.xlsx: the demo week of the groups 111 and 112 in
the part-list layout (first data row 3, first column 3; one lesson a cell:
discipline, lesson type, room and teacher one a line), for trying the weekly
editor's "Импорт" on the demo database. Plain XML in a ZIP file, so that no
spreadsheet package is needed."""
import os, zipfile
from xml.sax.saxutils import escape

here = os.path.dirname(os.path.abspath(__file__))

days = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница"]
periods = ["1 пара", "2 пара", "3 пара", "4 пара"]
teachers = {"kuznetsov": "Кузнецов О.С.", "ershova": "Ершова Г.П.", "titov": "Титов П.А.", "morozov": "Морозов В.Н."}
# group, day (1 = Monday), period number, discipline alias, teacher, room, lesson type:
# the lessons of db/demo/07_timetable_editor.sql with disciplines of db/demo/06_curricula.sql.
lessons = [
    ("111", 1, 1, "ОТ", "kuznetsov", "301", "Л"), ("111", 1, 2, "ИР", "ershova", "112", "С"),
    ("111", 2, 1, "ОТ", "kuznetsov", "112", "ПЗ"), ("111", 3, 1, "ФП", "titov", "014", "ПЗ"),
    ("111", 4, 3, "ОТ", "kuznetsov", "301", "Л"), ("111", 5, 1, "ИР", "ershova", "301", "Л"),
    ("112", 1, 1, "ОТ", "kuznetsov", "301", "Л"), ("112", 1, 3, "ФП", "titov", "014", "ПЗ"),
    ("112", 2, 2, "ИР", "ershova", "112", "С"), ("112", 3, 1, "ВТ", "morozov", "112", "ПЗ"),
    ("112", 5, 2, "ОТ", "kuznetsov", "112", "ПЗ"),
]
groups = ["111", "112"]

rows = [["Расписание занятий на неделю (образец для импорта)"], ["День", "Пара"] + groups]
for d, day in enumerate(days, 1):
    for p, period in enumerate(periods, 1):
        row = [day, period]
        for g in groups:
            cell = ""
            for lg, ld, lp, disc, teacher, room, kind in lessons:
                if (lg, ld, lp) == (g, d, p):
                    cell = "\n".join([disc, kind, room, teachers[teacher]])
            row.append(cell)
        rows.append(row)

strings = []
def sst(text):
    if text not in strings:
        strings.append(text)
    return strings.index(text)

def col(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s

sheet = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
         '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
for r, row in enumerate(rows, 1):
    cells = "".join('<c r="%s%d" t="s"><v>%d</v></c>' % (col(c), r, sst(v)) for c, v in enumerate(row, 1) if v)
    sheet.append('<row r="%d">%s</row>' % (r, cells))
sheet.append('</sheetData></worksheet>')

shared = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
          '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
          % (len(strings), len(strings))]
shared += ['<si><t xml:space="preserve">%s</t></si>' % escape(s) for s in strings]
shared.append('</sst>')

files = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="Расписание" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
        '</Relationships>',
    "xl/worksheets/sheet1.xml": "".join(sheet),
    "xl/sharedStrings.xml": "".join(shared),
}

with zipfile.ZipFile(os.path.join(here, "import-sample-week.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in files.items():
        info = zipfile.ZipInfo(name, date_time=(2025, 9, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text.encode("utf-8"))
