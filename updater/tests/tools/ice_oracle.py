#!/usr/bin/env python3
"""An independent ICE (level 1) with the package framing, written from the
published description of the cipher. Importing it checks the published test
vector. Run as a program it writes the golden enciphered package:

    ice_oracle.py write FOLDER        the package of the tests
    ice_oracle.py decipher FILE KEY   the plain bytes of FILE on stdout
"""
import hashlib
import os
import sys

SMOD = [[333, 313, 505, 369], [379, 375, 319, 391], [361, 445, 451, 397], [397, 425, 395, 505]]
SXOR = [[0x83, 0x85, 0x9B, 0xCD], [0xCC, 0xA7, 0xAD, 0x41], [0x4B, 0x2E, 0xD4, 0x33], [0xEA, 0xCB, 0x2E, 0x04]]
PBOX = [0x00000001, 0x00000080, 0x00000400, 0x00002000, 0x00080000, 0x00200000, 0x01000000, 0x40000000,
        0x00000008, 0x00000020, 0x00000100, 0x00004000, 0x00010000, 0x00800000, 0x04000000, 0x20000000,
        0x00000004, 0x00000010, 0x00000200, 0x00008000, 0x00020000, 0x00400000, 0x08000000, 0x10000000,
        0x00000002, 0x00000040, 0x00000800, 0x00001000, 0x00040000, 0x00100000, 0x02000000, 0x80000000]
KEYROT = [0, 1, 2, 3, 2, 1, 3, 0, 1, 3, 2, 0, 3, 1, 0, 2]


def gf_mult(a, b, m):
    res = 0
    while b:
        if b & 1:
            res ^= a
        a <<= 1
        b >>= 1
        if a >= 256:
            a ^= m
    return res


def gf_exp7(b, m):
    if b == 0:
        return 0
    x = gf_mult(b, b, m)
    x = gf_mult(b, x, m)
    x = gf_mult(x, x, m)
    return gf_mult(b, x, m)


def perm32(x):
    res, i = 0, 0
    while x:
        if x & 1:
            res |= PBOX[i]
        i += 1
        x >>= 1
    return res


SBOX = [[0] * 1024 for _ in range(4)]
for _i in range(1024):
    _col = (_i >> 1) & 0xFF
    _row = (_i & 1) | ((_i & 0x200) >> 8)
    for _s in range(4):
        SBOX[_s][_i] = perm32(gf_exp7(_col ^ SXOR[_s][_row], SMOD[_s][_row]) << (24 - 8 * _s))


def ice_f(p, sk):
    tl = ((p >> 16) & 0x3FF) | (((p >> 14) | (p << 18)) & 0xFFC00)
    tr = (p & 0x3FF) | ((p << 2) & 0xFFC00)
    al = sk[2] & (tl ^ tr)
    ar = al ^ tr
    al ^= tl
    al ^= sk[0]
    ar ^= sk[1]
    return SBOX[0][al >> 10] | SBOX[1][al & 0x3FF] | SBOX[2][ar >> 10] | SBOX[3][ar & 0x3FF]


def schedule(key):
    """Level 1: 16 subkeys from an 8-byte key."""
    sched = [None] * 16
    kb = [0] * 4
    for j in range(4):
        kb[3 - j] = (key[j * 2] << 8) | key[j * 2 + 1]

    def build(first, rot):
        for i in range(8):
            kr = rot[i]
            sk = [0, 0, 0]
            for j in range(15):
                for k in range(4):
                    idx = (kr + k) & 3
                    bit = kb[idx] & 1
                    sk[j % 3] = ((sk[j % 3] << 1) | bit) & 0xFFFFFFFF
                    kb[idx] = (kb[idx] >> 1) | ((bit ^ 1) << 15)
            sched[first + i] = sk

    build(0, KEYROT[:8])
    build(8, KEYROT[8:])
    return sched


def encrypt_block(sched, block):
    l = int.from_bytes(block[:4], "big")
    r = int.from_bytes(block[4:], "big")
    for i in range(0, 16, 2):
        l ^= ice_f(r, sched[i])
        r ^= ice_f(l, sched[i + 1])
    return r.to_bytes(4, "big") + l.to_bytes(4, "big")


def decrypt_block(sched, block):
    l = int.from_bytes(block[:4], "big")
    r = int.from_bytes(block[4:], "big")
    for i in range(15, 0, -2):
        l ^= ice_f(r, sched[i])
        r ^= ice_f(l, sched[i - 1])
    return r.to_bytes(4, "big") + l.to_bytes(4, "big")


def _xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def encipher(data, key_text):
    sched = schedule(hashlib.sha1(key_text).digest()[:8])
    cv = encrypt_block(sched, bytes(8))
    out = bytearray()
    full = len(data) // 8 * 8
    for at in range(0, full, 8):
        cv = encrypt_block(sched, _xor(data[at:at + 8], cv))
        out += cv
    if full < len(data):
        out += _xor(data[full:], encrypt_block(sched, cv))
    return bytes(out)


def decipher(data, key_text):
    sched = schedule(hashlib.sha1(key_text).digest()[:8])
    cv = encrypt_block(sched, bytes(8))
    out = bytearray()
    full = len(data) // 8 * 8
    for at in range(0, full, 8):
        block = data[at:at + 8]
        out += _xor(decrypt_block(sched, block), cv)
        cv = block
    if full < len(data):
        out += _xor(data[full:], encrypt_block(sched, cv))
    return bytes(out)


_VECTOR = encrypt_block(schedule(bytes.fromhex("deadbeef01234567")), bytes.fromhex("fedcba9876543210"))
assert _VECTOR.hex() == "7d6ef1ef30d47a96", _VECTOR.hex()
assert decrypt_block(schedule(bytes.fromhex("deadbeef01234567")), _VECTOR).hex() == "fedcba9876543210"

PASSPHRASE = b"Quantelo_7315"

# The golden package: fixed codes and disk names so that it stays the same.
ENTRIES = [
    ("Скрипт версии", "7.3.0.1.sql", "SQL", "7JxQ-2mPz!r8Kd_4LwT9s#Vb3Ne6Hy0Q",
     "3f2a8c1e-5b7d-4e9a-8c6f-0d1e2f3a4b5c",
     "INSERT INTO golden_marks (note) VALUES ('строка с \\ и '' кавычкой');\r\n"),
    ("Версия", "version.xml", "DatabaseVersionXML", "p9Wq.Z3v+Lk7@Xc1Rb5Nm2Ty8Hs4Jd6F",
     "9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d",
     '<?xml version="1.0" encoding="utf-8"?>\n<Updater><Version Number="7.3.0.1"><Number>7.3.0.1</Number>'
     "</Version></Updater>\n"),
]


def write(folder):
    os.makedirs(folder, exist_ok=True)
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<update_data>", "<Number>7.3.0.1</Number>",
             "<BuildDate>2026-12-19</BuildDate>", '<files count="%d">' % len(ENTRIES)]
    for name, file_name, action, code, disk, text in ENTRIES:
        plain = text.encode("utf-8")
        sealed = encipher(plain, code.encode("utf-8"))
        with open(os.path.join(folder, disk), "wb") as f:
            f.write(sealed)
        with open(os.path.join(folder, "plain-" + file_name), "wb") as f:
            f.write(plain)
        lines += ["<File>", "<Name>%s</Name>" % name, "<Code>%s</Code>" % code,
                  "<FileName>%s</FileName>" % file_name, "<diskName>%s</diskName>" % disk,
                  "<Action>%s</Action>" % action, "<Size>%d</Size>" % len(plain), "<CRC32>0</CRC32>",
                  "<Hash>%s</Hash>" % hashlib.md5(sealed).hexdigest(), "</File>"]
    lines += ["</files>", "</update_data>"]
    document = ("\r\n".join(lines) + "\r\n").encode("utf-8")
    with open(os.path.join(folder, "update.dat"), "wb") as f:
        f.write(encipher(document, PASSPHRASE))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "decipher":
        with open(sys.argv[2], "rb") as f:
            sys.stdout.buffer.write(decipher(f.read(), sys.argv[3].encode("utf-8")))
    else:
        sys.exit(__doc__)
