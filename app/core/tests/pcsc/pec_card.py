#!/usr/bin/python3
"""A personal electronic card for the virtual reader (vpcd).

Usage: pec_card.py CARD.json PORT

CARD.json:
  atr     hex text of the answer to reset
  uid     hex text answered to 80 FE 06 00; absent: that command fails (6A 82)
  pin     hex text VERIFY must carry; absent: any VERIFY passes
  files   {"1000": "hex", ...} transparent files by identifier
  chain   true: every READ BINARY answers 61 xx, the data follow GET RESPONSE
  log     file that gets one line per command APDU (hex), VERIFY data masked
"""
import json
import sys

sys.path.insert(0, "/usr/lib/python3/site-packages/virtualsmartcard")
# The package imports Crypto; Debian ships the same library as Cryptodome.
import Cryptodome
import Cryptodome.Cipher
import Cryptodome.Hash
import Cryptodome.Hash.SHA  # noqa: F401
for suffix in ("", ".Cipher", ".Hash"):
    sys.modules["Crypto" + suffix] = sys.modules["Cryptodome" + suffix]

from virtualsmartcard.VirtualSmartcard import SmartcardOS, VirtualICC  # noqa: E402

OK = b"\x90\x00"
NOT_FOUND = b"\x6a\x82"


class PecOS(SmartcardOS):
    def __init__(self, card):
        self.card = card
        self.atr = bytes.fromhex(card["atr"])
        self.files = {k.upper(): bytes.fromhex(v) for k, v in card.get("files", {}).items()}
        self.current = None
        self.pending = b""
        self.log = open(card["log"], "a", buffering=1) if card.get("log") else None

    def getATR(self):
        return self.atr

    def powerUp(self):
        pass

    def powerDown(self):
        pass

    def reset(self):
        self.current = None
        self.pending = b""

    def note(self, apdu):
        if self.log is None:
            return
        if len(apdu) > 5 and apdu[1] == 0x20:
            apdu = apdu[:5] + b"\xee" * (len(apdu) - 5)
        self.log.write(apdu.hex().upper() + "\n")

    def execute(self, msg):
        apdu = bytes(msg)
        self.note(apdu)
        if len(apdu) < 4:
            return b"\x67\x00"
        cla, ins, p1, p2 = apdu[0], apdu[1], apdu[2], apdu[3]
        body = apdu[5:5 + apdu[4]] if len(apdu) > 5 else b""
        if (cla, ins) == (0x00, 0xA4):
            name = body.hex().upper()
            if name in ("3F00", "2100"):
                return OK
            if name in self.files:
                self.current = name
                return OK
            return NOT_FOUND
        if (cla, ins, p1, p2) == (0x80, 0xFE, 0x06, 0x00):
            uid = self.card.get("uid")
            return bytes.fromhex(uid) + OK if uid else NOT_FOUND
        if (cla, ins) == (0x00, 0x20):
            pin = self.card.get("pin")
            return OK if pin is None or body == bytes.fromhex(pin) else b"\x63\xc0"
        if (cla, ins) == (0x00, 0xB0):
            if self.current is None:
                return b"\x69\x86"
            le = apdu[4] if len(apdu) == 5 else 0
            le = le or 256
            offset = (p1 << 8) | p2
            data = self.files[self.current][offset:offset + le]
            if self.card.get("chain"):
                self.pending = data
                return bytes([0x61, len(data) & 0xFF])
            return data + OK
        if (cla, ins) == (0x00, 0xC0):
            data, self.pending = self.pending, b""
            return data + OK
        return NOT_FOUND


def main():
    with open(sys.argv[1]) as f:
        card = json.load(f)
    vicc = VirtualICC(None, "iso7816", "localhost", int(sys.argv[2]))
    vicc.os = PecOS(card)
    vicc.run()


if __name__ == "__main__":
    main()
