#!/usr/bin/python3
"""Zip-packed result fixtures, made with Python's own zipfile module.

Usage: make_zip_fixtures.py FOLDER TEXT WAVES
TEXT and WAVES are a result text (*.CHS) and its wave companion (*.CHR).
Writes into FOLDER:
  stored.CHP     members stored.CHS, stored.CHR, not compressed
  deflated.CHS   members deflated.CHS, deflated.CHR, deflated
  traversal.CHP  members "../traversal.CHS" and traversal.CHR (a path outside)
  collide.CHP    members collide.CHS, collide.CHR; beside it the user's own
                 collide.CHS and collide.CHR with other bytes
  three.CHP      members three.CHS, three.CHR and notes.txt; beside it the
                 user's own three.CHS and three.CHR
  ratio.CHP      members ratio.CHS and ratio.CHR, the waves 16 MiB of one value
                 (a packing ratio no real file has)
  large.CHP      members large.CHS and large.CHR whose directory claims the
                 waves inflate to 300 MiB
  桩1.CHP        members 桩1.CHS and 桩1.CHR with their names in GBK and no
                 UTF-8 flag, as the zip tools of Chinese Windows store them
                 ("桩" in GBK is also well-formed UTF-8)
  测试.CHP       the same with 测试.CHS and 测试.CHR (no well-formed UTF-8)
  淇村北3.CHP    the same with 淇村北3.CHS and 淇村北3.CHR, whose GBK bytes are
                 also well-formed UTF-8 of other Chinese characters
                 ("俴山3.CHS")
  淇村北4.CHP    the member 淇村北4.CHS alone, its name written so
  桩2.CHP        members 桩2.CHS and 桩2.CHR, the names in UTF-8 with the flag
  lone.CHP       the member lone.CHS alone (its waves missing)
  桩13.chp       members 桩13.CHS and 桩13.CHR in GBK without the flag: the
                 names differ from the archive's in the case of their letters
  zh-14#.CHP     members ZH-14#.CHS and ZH-14#.CHR, likewise
  癮.CHP         members 癆.CHS and 癆.CHR in GBK: the second byte of 癆 (B0 41)
                 is that of 癮 (B0 61) upper-cased, yet they are other names
  folder.CHP     a folder entry "folder/" beside folder.CHS and folder.CHR
  short.CHP      members short.CHS and short.CHR, one bit of the waves' packed
                 data flipped so that they inflate a few bytes short of the
                 size the archive states
  checksum.CHP   the same with checksum.CHR, a bit flipped so that the waves
                 inflate to their size with another checksum
  broken.CHP     the same with broken.CHR, a bit flipped so that the waves
                 do not inflate at all
  header.CHP     members header.CHS and header.CHR, the local header of the
                 waves overwritten so that it is no header
  cut.CHP        the archive of cut.CHS and cut.CHR cut off halfway through
                 the waves, as an interrupted copy or download leaves it
  cutend.CHP     the same cut off within its end record
  endrecord.CHP  members endrecord.CHS and endrecord.CHR, the end record
                 placing the directory beyond the file's end
  directory.CHP  members directory.CHS and directory.CHR, the directory's
                 entry of the waves overwritten so that it is no entry
  padded.CHP     members padded.CHS, its ray table followed by 512 zero
                 bytes (a copy padded to a whole block), and padded.CHR
  cuttext.CHP    members cuttext.CHS, cut off halfway through its text (the
                 archive itself sound), and cuttext.CHR
  del.CHP        members "del\x7f.CHS" (a DEL in its name) and del.CHR
  nel.CHP        members "nel\u0085.CHS" (a C1 control, the UTF-8 flag set)
                 and nel.CHR
  flagged.CHP    members flagged.CHS whose name, flagged as UTF-8, holds the
                 bytes FF FE that are no UTF-8, and flagged.CHR
  桩5.CHP        members 桩5.CHR and one named 桩 FF 5.CHS in GBK without the
                 flag, its byte FF no GBK
"""
import os
import struct
import sys
import zipfile
import zlib


def pack(path, members, compression):
    with zipfile.ZipFile(path, "w", compression=compression) as archive:
        for name, data in members:
            # A ZipInfo keeps the name exactly as given ("../" included).
            info = zipfile.ZipInfo(name, date_time=(2017, 10, 10, 12, 0, 0))
            info.compress_type = compression
            archive.writestr(info, data)


def claim_size(path, name, size):
    """Rewrites the inflated size the local and central headers give `name`."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    encoded = name.encode()
    for signature, size_at, name_at in ((b"PK\x03\x04", 22, 30), (b"PK\x01\x02", 24, 46)):
        at = data.find(signature)
        while at >= 0:
            if data[at + name_at:at + name_at + len(encoded)] == encoded:
                struct.pack_into("<I", data, at + size_at, size)
            at = data.find(signature, at + 1)
    with open(path, "wb") as f:
        f.write(data)


def name_bytes(path, placeholder, stored):
    """Puts the bytes `stored` in place of the name `placeholder` (of the
    same length in bytes) in the local and central headers, leaving the
    flags alone: zipfile itself writes every non-ASCII name in UTF-8."""
    with open(path, "rb") as f:
        data = f.read()
    assert len(placeholder.encode()) == len(stored)
    data = data.replace(placeholder.encode(), stored)
    with open(path, "wb") as f:
        f.write(data)


def inflated(packed):
    """What raw deflate data inflates to: None when the data is invalid,
    "unended" when it ends before its last block."""
    inflater = zlib.decompressobj(-zlib.MAX_WBITS)
    try:
        data = inflater.decompress(packed)
    except zlib.error:
        return None
    return data if inflater.eof else "unended"


def flip_bit(path, name, outcome):
    """Flips the first bit, from the middle of the packed data of member
    `name` on, after which the member inflates as `outcome` asks: "short"
    (fewer bytes than stated), "checksum" (as many, other bytes) or
    "broken" (not at all)."""
    with zipfile.ZipFile(path) as archive:
        info = archive.getinfo(name)
        original = archive.read(name)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    name_length, extra_length = struct.unpack_from("<HH", data, info.header_offset + 26)
    start = info.header_offset + 30 + name_length + extra_length
    packed = data[start:start + info.compress_size]
    for at in range(len(packed) // 2, len(packed)):
        for bit in range(8):
            packed[at] ^= 1 << bit
            result = inflated(bytes(packed))
            whole = isinstance(result, bytes)
            found = {"short": whole and 0 < len(original) - len(result) < 64,
                     "checksum": whole and len(result) == len(original) and result != original,
                     "broken": result is None}[outcome]
            if found:
                data[start:start + info.compress_size] = packed
                with open(path, "wb") as f:
                    f.write(data)
                return
            packed[at] ^= 1 << bit
    raise SystemExit("no bit gives a member that inflates " + outcome)


def damage_structure(folder, text, waves):
    """The archives whose structure, not a member's data, is damaged."""
    def packed(name):
        path = os.path.join(folder, name + ".CHP")
        pack(path, [(name + ".CHS", text), (name + ".CHR", waves)], zipfile.ZIP_DEFLATED)
        with open(path, "rb") as f:
            return path, bytearray(f.read())

    def overwrite(path, data, signature, name):
        at = data.find(signature)
        while data[at + (30 if signature == b"PK\x03\x04" else 46):].find(name.encode()) != 0:
            at = data.find(signature, at + 1)
        data[at:at + 4] = b"XXXX"
        with open(path, "wb") as f:
            f.write(data)

    path, data = packed("header")
    overwrite(path, data, b"PK\x03\x04", "header.CHR")
    path, data = packed("directory")
    overwrite(path, data, b"PK\x01\x02", "directory.CHR")
    path, data = packed("cut")
    waves_at = data.find(b"PK\x03\x04", 1)
    with open(path, "wb") as f:
        f.write(data[:waves_at + (len(data) - waves_at) // 3])
    path, data = packed("cutend")
    with open(path, "wb") as f:
        f.write(data[:-10])
    path, data = packed("endrecord")
    struct.pack_into("<I", data, len(data) - 6, len(data) * 2)
    with open(path, "wb") as f:
        f.write(data)


def main():
    folder, text_path, waves_path = sys.argv[1:4]
    with open(text_path, "rb") as f:
        text = f.read()
    with open(waves_path, "rb") as f:
        waves = f.read()

    pack(os.path.join(folder, "stored.CHP"),
         [("stored.CHS", text), ("stored.CHR", waves)], zipfile.ZIP_STORED)
    pack(os.path.join(folder, "deflated.CHS"),
         [("deflated.CHS", text), ("deflated.CHR", waves)], zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "traversal.CHP"),
         [("../traversal.CHS", text), ("traversal.CHR", waves)], zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "collide.CHP"),
         [("collide.CHS", text), ("collide.CHR", waves)], zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "three.CHP"),
         [("three.CHS", text), ("three.CHR", waves), ("notes.txt", b"notes")],
         zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "padded.CHP"),
         [("padded.CHS", text + bytes(512)), ("padded.CHR", waves)], zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "ratio.CHP"),
         [("ratio.CHS", text), ("ratio.CHR", bytes(16 << 20))], zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "large.CHP"),
         [("large.CHS", text), ("large.CHR", waves)], zipfile.ZIP_DEFLATED)
    claim_size(os.path.join(folder, "large.CHP"), "large.CHR", 300 << 20)
    for archive, stem, members in (("桩1.CHP", "桩1", (".CHS", ".CHR")),
                                   ("测试.CHP", "测试", (".CHS", ".CHR")),
                                   ("淇村北3.CHP", "淇村北3", (".CHS", ".CHR")),
                                   ("淇村北4.CHP", "淇村北4", (".CHS",)),
                                   ("桩13.chp", "桩13", (".CHS", ".CHR")),
                                   ("癮.CHP", "癆", (".CHS", ".CHR"))):
        gbk = os.path.join(folder, archive)
        placeholder = "X" * len(stem.encode("gbk"))
        data = {".CHS": text, ".CHR": waves}
        pack(gbk, [(placeholder + tail, data[tail]) for tail in members], zipfile.ZIP_DEFLATED)
        for tail in members:
            name_bytes(gbk, placeholder + tail, (stem + tail).encode("gbk"))
    pack(os.path.join(folder, "桩2.CHP"),
         [("桩2.CHS", text), ("桩2.CHR", waves)], zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "lone.CHP"), [("lone.CHS", text)], zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "zh-14#.CHP"),
         [("ZH-14#.CHS", text), ("ZH-14#.CHR", waves)], zipfile.ZIP_DEFLATED)
    pack(os.path.join(folder, "folder.CHP"),
         [("folder/", b""), ("folder.CHS", text), ("folder.CHR", waves)], zipfile.ZIP_DEFLATED)
    for outcome in ("short", "checksum", "broken"):
        damaged = os.path.join(folder, outcome + ".CHP")
        pack(damaged, [(outcome + ".CHS", text), (outcome + ".CHR", waves)],
             zipfile.ZIP_DEFLATED)
        flip_bit(damaged, outcome + ".CHR", outcome)
    damage_structure(folder, text, waves)
    pack(os.path.join(folder, "cuttext.CHP"),
         [("cuttext.CHS", text[:len(text) // 2]), ("cuttext.CHR", waves)], zipfile.ZIP_DEFLATED)
    for stem, name in (("del", "del\x7f.CHS"), ("nel", "nel\u0085.CHS"),
                       ("flagged", "flagged\u00e9.CHS"), ("桩5", "XXXX.CHS")):
        path = os.path.join(folder, stem + ".CHP")
        pack(path, [(name, text), (stem + ".CHR", waves)], zipfile.ZIP_DEFLATED)
        if stem == "flagged":
            name_bytes(path, "flagged\u00e9.CHS", b"flagged\xff\xfe.CHS")
        if stem == "桩5":
            name_bytes(path, "XXXX.CHS", "桩".encode("gbk") + b"\xff5.CHS")
    for name in ("collide", "three"):
        with open(os.path.join(folder, name + ".CHS"), "wb") as f:
            f.write(b"the user's own result text\r\n")
        with open(os.path.join(folder, name + ".CHR"), "wb") as f:
            f.write(b"\x01\x02the user's own waves")


if __name__ == "__main__":
    main()
