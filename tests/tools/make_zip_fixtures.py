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
"""
import os
import sys
import zipfile


def pack(path, members, compression):
    with zipfile.ZipFile(path, "w", compression=compression) as archive:
        for name, data in members:
            # A ZipInfo keeps the name exactly as given ("../" included).
            info = zipfile.ZipInfo(name, date_time=(2017, 10, 10, 12, 0, 0))
            info.compress_type = compression
            archive.writestr(info, data)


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
    for name in ("collide", "three"):
        with open(os.path.join(folder, name + ".CHS"), "wb") as f:
            f.write(b"the user's own result text\r\n")
        with open(os.path.join(folder, name + ".CHR"), "wb") as f:
            f.write(b"\x01\x02the user's own waves")


if __name__ == "__main__":
    main()
