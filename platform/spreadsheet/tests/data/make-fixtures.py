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
