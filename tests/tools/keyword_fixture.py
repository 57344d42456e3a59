#!/usr/bin/python3
"""Writes tests/data/keyword/small.CHT and small.CHD: a one-section raw pile
laid out by hand from the keyword text layout, independently of the program's
writer. keyword_fixture_test.cpp builds the same pile and compares its written
bytes with these files.

Refresh after an intended layout change: /usr/bin/python3 keyword_fixture.py
(run from this folder) and review the diff of the two files."""
import os
import struct

CRLF = "\r\n"
TEMP = "TEMP     :********"
UNSET = "SI  " + "********" * 15
SAMPLES = 512


def wave(k):
    return [(i * 37 + k * 101) % 4096 for i in range(SAMPLES)]


# Pile: two tubes, one section 0 between them, three points.
points = [  # depth m, arrival index, peak index
    (2.0, 20, 30),
    (1.75, 21, 31),
    (1.5, 22, 32),
]
dt, delay, gain, amplitude = 0.5, 8.0, 2.0, 80.5

dat = ["PLTKZ_CrsHlDat_DatFormat:", "Format   :TKZ_CrsHl_000",
       "SITE     :测试工地 A", "DATE     :2017-10-10", "UNIT     :Unit", "PERSON   :Li",
       "INST     :TKZ-MW", "SOFT     :tkz_crshl__v2.0", "PILEID   :P-1"] + [TEMP] * 40
dat[11] = "filt_Amp :10"
dat[15] = "serialnum :SN1"
dat[16] = "devicenum :D2"
dat[17] = "longitude :%.7f" % 114.5
dat[18] = "latitude  :%.7f" % 30.25

pipe = ["PLTKZ_CrsHlDat_PilePipePara:", "PILED   m:%8.2f" % 1.5, "PILELen m:%8.2f" % 2.0,
        "PILEL   m:%8.2f" % 0.0, "PIPEV m/s:%8.0f" % 5120, "PIPEW  mm:%8.1f" % 57,
        "PIPED  mm:%8.1f" % 50, "SENSORDmm:%8.1f" % 35, "APoreDeg :%8d" % 15,
        "BIAOGAO m:", "BIAOGAO2m:", "DetDepth :", "PileShap :", "PileLent :", TEMP,
        "PIPENUM  :%8d" % 2] + ["Pipe*    :********"] * 40
pipe[16] = "Pipe1Dp  :%8.2f" % 2.0
pipe[17] = "Pipe2Dp  :%8.2f" % 1.75
assert len(dat) == 49 and len(pipe) == 56

sect = ["PLTKZ_CrsHlDat_Section:", "SectNum  :%8d" % 1,
        "SectID0  :%6d-%d" % (1, 2), "SourPipe0:%8d" % 0, "DestPipe0:%8d" % 1]
sect += ["SectIDI  :********", "SourPipeI:********", "DestPipeI:********"] * 9 + [TEMP] * 4
assert len(sect) == 36

defect_header = ("SI       Num Defect0 Defect1 Defect2 Defect3 Defect4 Defect5 Defect6 Defect7"
                 " Defect8 Defect9    Temp    Temp    Temp    Temp")
defects = [0.5, -1, -1, -1, -1, 0.75, -1, -1, -1, -1]
defect_rows = ["%-2d  %8d" % (0, 2) + "".join("%8.2f" % d for d in defects) + "    TEMP" * 4]
defect_rows += [UNSET] * 9

para_header = ("SI    CrossD    Move    Gain  T0(us)  dT(us)  Delay   DatLen   FiltL   FiltH  Sen_dH"
               " EnAnaly    TEMP    TEMP    TEMP    TEMP")
para_rows = ["%-2d  " % 0 + "%8.3f" % 0.75 + "%8.2f" % 0.25 + "%8.0f" % gain + "%8.2f" % 1.5
             + "%8.2f" % dt + "%8.2f" % delay + "%8d" % SAMPLES + "%8.2f" % 20 + "%8.2f" % 30
             + "%8.1f" % 0 + "%8d" % 1 + "    TEMP" * 4] + [UNSET] * 17

ray_header = ("SI   SourL   DestL   T(us)  Ta(us)   A(dB) Tf1(us) Tf2(us)  AbsMax Del    Seek"
              "        Gain   Delay    Temp    Temp    Temp    Temp        Temp" + "    Temp" * 11)
assert len(ray_header) == 230
rays, waves = [], b""
for k, (depth, arrival, peak) in enumerate(points):
    raw = [v - 2048 for v in wave(k)]
    absmax = max(abs(min(raw)), abs(max(raw)))
    seek = 1 + len(waves)
    waves += struct.pack("<%dh" % SAMPLES, *raw)
    row = ("%-2d" % 0 + "%8.2f" % depth + "%8.2f" % depth + "%8.1f" % (arrival * dt + delay)
           + "%8.1f" % (peak * dt + delay) + "%8.1f" % amplitude + "%8.1f" % 0 + "%8.1f" % 0
           + "%8.1f" % absmax + "%4d" % 0 + "%12d" % seek + "%8.0f" % gain + "%8.0f" % delay
           + "    TEMP" * 4 + "        TEMP" + "    TEMP" * 11)
    assert len(row) == 230
    rays.append(row)

text = "".join(line + CRLF for line in dat) + CRLF
text += "".join(line + CRLF for line in pipe) + CRLF
text += "".join(line + CRLF for line in sect) + CRLF
text += "PLTKZ_CrsHlDat_DefectPara:" + CRLF + defect_header + "".join(CRLF + r for r in defect_rows) + CRLF
text += CRLF + "PLTKZ_CrsHlDat_SectionPara:" + CRLF + para_header + "".join(CRLF + r for r in para_rows) + CRLF
text += CRLF + "PLTKZ_CrsHlDat_RayPara:" + CRLF + ray_header + CRLF + "".join(r + CRLF for r in rays) + CRLF

folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "keyword")
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "small.CHT"), "wb") as f:
    f.write(text.encode("gbk"))
with open(os.path.join(folder, "small.CHD"), "wb") as f:
    f.write(waves)
