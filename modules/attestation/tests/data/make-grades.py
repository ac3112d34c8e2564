#!/usr/bin/python3
"""Writes grades.xlsx, grades.ods and grades.xls for the attestation form's
import tests: two sheets of learners by disciplines, the learners from row 3
in column 2 and the disciplines from column 3 (row 1 the discipline, row 2
the form of control; an empty row 1 leaves the discipline in row 2). The
sheets go through a flat OpenDocument file that LibreOffice converts."""
import os, subprocess, tempfile
from xml.sax.saxutils import escape

here = os.path.dirname(os.path.abspath(__file__))

sheets = [
    ("Оценки", [
        ["", "", "Огневая подготовка", "", "Химия"],
        ["№", "Фамилия И.О.", "Зачёт с оценкой", "тактика", "Экзамен", "Ср. балл"],
        ["1", "Андреев П.И.", "ЗАЧ", "", "5"],
        ["2", "БОРИСОВ ИВАН ПЕТРОВИЧ", "3/5", "3", "4"],
        ["3", "Васильев О.Ю.", "/", "5", ""],
        ["4", "Григорьев С.Л.", "4", "", ""],
        ["5", "Петров А.А.", "5", "3", ""],
        ["", "Средний балл", "4,5", "4", ""],
    ]),
    ("Пересдача", [
        ["", "", ""],
        ["№", "Фамилия И.О.", "Огневая подготовка"],
        ["1", "Андреев П.И.", "/"],
        ["2", "Васильев О.Ю.", "отл"],
    ]),
]


def cell(text):
    if text == "":
        return "<table:table-cell/>"
    return ('<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'
            % escape(text))


def table(name, rows):
    body = "".join("<table:table-row>%s</table:table-row>" % "".join(cell(t) for t in r) for r in rows)
    return '<table:table table:name="%s">%s</table:table>' % (escape(name), body)


doc = ('<?xml version="1.0" encoding="UTF-8"?>\n'
       '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
       'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
       'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
       'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
       '<office:body><office:spreadsheet>%s</office:spreadsheet></office:body></office:document>'
       % "".join(table(n, r) for n, r in sheets))

with tempfile.TemporaryDirectory() as tmp:
    source = os.path.join(tmp, "grades.fods")
    with open(source, "w", encoding="utf-8") as f:
        f.write(doc)
    for fmt, filt in (("xlsx", "Calc MS Excel 2007 XML"), ("ods", "calc8"), ("xls", "MS Excel 97")):
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", fmt + ":" + filt, "--outdir", here, source], check=True,
                       stdout=subprocess.DEVNULL)
