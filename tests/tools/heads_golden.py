#!/usr/bin/python3
"""The table-heads file "seldefhead.dat" of two known heads, written line by
line from the file's description with Python's own GBK codec, as a reference
for the program's writer.

Usage: heads_golden.py OUT
"""
import sys

HEADS = [
    ("常用表头",
     [("工程名称", "某大桥工程"), ("桩号", "12#"), ("检测日期", "2017-10-10 09:30")],
     [[1, 1, 1, 3], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]]),
    ("Mode B",
     [("桩径", "800mm"), ("检测标准", "CECS 21:2000"), ("自定义项", "")],
     [[1, 0, 1, 2], [0, 0, 0, 0], [0, 1, 0, 1], [0, 0, 0, 0]]),
]


def main():
    lines = ["-Start;"]
    for name, cells, layout in HEADS:
        lines.append("-StartSelfDefineHead;")
        lines.append("$%s;" % name)
        lines.extend("$%s:%s;" % cell for cell in cells)
        lines.extend("#%d;" % entry for row in layout for entry in row)
        lines.append("-EndSelfDefineHead;")
    lines.append("-End;")
    with open(sys.argv[1], "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("gbk"))


if __name__ == "__main__":
    main()
