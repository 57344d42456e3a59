#!/usr/bin/python3
"""A large keyword pair for measuring what opening a big text costs.

Usage: large_keyword.py SOURCE.CHT OUT.CHT ROWS_PER_SECTION [WAVES]

SOURCE.CHT is a raw keyword text of ten sections written by the program (for
instance the reference pair pilebench --sections 10 --keep DIR writes). The
output keeps its header and section tables and gets ROWS_PER_SECTION ray
rows in each of the ten sections, 1.8 mm apart from 99.9 m up (the depth cell
keeps the two blanks the index cell reads), each
row pointing at one of WAVES waves (default 100) copied from the source's
companion, so the text dominates: 54,000 rows per section make a 126 MB
text. Then run pilebench OUT.CHT and read the peak of its open stage.
"""
import sys

ROW = 232


def main():
    source, target, per_section = sys.argv[1], sys.argv[2], int(sys.argv[3])
    waves = int(sys.argv[4]) if len(sys.argv) > 4 else 100
    text = open(source, "rb").read()
    table = text.find(b"PLTKZ_CrsHlDat_RayPara:")
    first_row = text.find(b"\r\n", text.find(b"\r\n", table) + 2) + 2
    head = text[:first_row].replace(b"PILELen m:   10.15", b"PILELen m:  100.00")
    sample_row = text[first_row:first_row + ROW]
    companion = open(source[:-1] + "D", "rb").read()
    wave_bytes = 1024  # 512 samples
    with open(target, "wb") as out:
        out.write(head)
        for k in range(per_section):
            depth = 99.9 - 0.0018 * k
            for section in range(10):
                seek = 1 + wave_bytes * ((k * 10 + section) % waves)
                row = bytearray(sample_row)
                row[0:2] = b"%-2d" % section
                row[2:18] = b"%8.3f%8.3f" % (depth, depth)
                row[70:82] = b"%12d" % seek
                out.write(row)
        out.write(b"\r\n")
    with open(target[:-1] + "D", "wb") as out:
        out.write(companion[:waves * wave_bytes])


if __name__ == "__main__":
    main()
