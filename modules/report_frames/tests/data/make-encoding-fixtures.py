#!/usr/bin/env python3
"""Writes the byte fixtures of the import files' encoding test beside it."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def cut_letter_utf8():
    # 5000 bytes of Russian text in UTF-8 whose byte 4000 (0-based 3999, the
    # last of the 4000-byte head) is the first byte of a two-byte letter.
    text = ("a" + "Ж" * 1999).encode("utf-8")  # 1 + 3998 = 3999 bytes
    text += "Ж".encode("utf-8")                # bytes 3999 and 4000
    text += "Ы".encode("utf-8") * 499 + b"."
    assert len(text) == 5000 and text[3999] == 0xD0
    return text


FIXTURES = {
    "enc-bom.txt": b"\xef\xbb\xbf" + b"\xff\xfe\x00\x80",
    "enc-ascii.txt": b"Ivanov;Ivan;1234\r\nPetrov;Petr;5678\r\n",
    "enc-cp1251.txt": "Иванов;Иван;Ёлкин\r\n".encode("cp1251"),
    "enc-utf8.txt": "Иванов;Иван;Ёлкин\r\n".encode("utf-8"),
    "enc-one-cyrillic.txt": b"Ivanov " + "И".encode("cp1251") + b" 1234",
    "enc-empty.txt": b"",
    "enc-utf16le.txt": b"\xff\xfe" + "Ivanov Ivan".encode("utf-16-le"),
    "enc-utf8-cut.txt": cut_letter_utf8(),
    # A complete broken sequence inside the head still refuses.
    "enc-utf8-broken.txt": "Иванов".encode("utf-8") + b"\xd0\x41" + "Иван".encode("utf-8") * 1000,
}

for name, data in FIXTURES.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
