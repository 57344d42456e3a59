#!/usr/bin/python3
"""A stand-in for the collection server of the result upload, for tests.

It takes the upload's packets on the loopback (--tcp) or on the master side of
a pseudo-terminal pair (--serial, where it plays the GPRS modem), checks every
packet rule and the order of the packets of each file, and answers each packet
with 32 bytes ("TKZ", the packet type, 28 zeros), or misbehaves on demand at
the --fault-at'th packet (1-based, resends not counted):

  --fault silent   no answer (also to the resends of that packet)
  --fault late     the answer after --late-ms milliseconds (resends answered at once)
  --fault short    1 byte over TCP, 20 bytes over serial (also to the resends)
  --fault close    the connection is closed (serial: the master side is closed)

Its first line on stdout is "PORT <n>" or "PTY <path>". It serves until its
standard input closes or --deadline seconds pass. Every packet is written to
--log as one line ("FH1 <pile> <file>", "FH2", "DT <n>", "CR <g>", "DF <g>",
"WV <running> <chunk>", "PIC <section> <part>", "END"), a finished picture as
"PNG <section> <width>x<height>", a byte-identical resend as "RESEND <line>",
and every broken rule as a line starting "VIOLATION", which makes the exit
status 1. Only the loopback is ever listened on.
"""
import argparse
import os
import select
import socket
import struct
import sys
import time
import tty
import zlib

PLACEHOLDERS = ["1*2", "1*3", "2*3", "1*4", "2*4", "3*4", "1*5", "2*5", "3*5", "4*5"]
LENGTHS = {"FH1": 285, "FH2": 484, "DT": 410, "CR": 306, "DF": 336, "WV": 427, "END": 161}
ADDEND = {"FH1": 0, "FH2": 0, "DT": 1, "WV": 2, "CR": 7, "DF": 8, "PIC": 0, "END": 0}


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def i32(b, at):
    return struct.unpack_from("<i", b, at)[0]


def f32(b, at):
    return struct.unpack_from("<f", b, at)[0]


def f64(b, at):
    return struct.unpack_from("<d", b, at)[0]


class Checker:
    """Checks packets one by one and keeps the state of the file in progress."""

    def __init__(self, log):
        self.log = log
        self.violations = 0
        self.file = None  # state of the file in progress
        self.picture = None  # [section, next part, bytes, last n]

    def violation(self, text):
        self.violations += 1
        self.log.write("VIOLATION " + text + "\n")

    def text(self, field, what):
        """The text of a field: a NUL only right after it, blanks after, whole GBK characters."""
        nul = field.find(b"\0")
        if nul >= 0:
            if field[nul + 1:].strip(b" "):
                self.violation("%s: bytes after the NUL are not blanks" % what)
            raw = field[:nul]
        else:
            raw = field.rstrip(b" ")
        try:
            return raw.decode("gbk")
        except UnicodeDecodeError:
            self.violation("%s: not whole GBK characters" % what)
            return raw.decode("gbk", "replace")

    def zero(self, b, start, end, what):
        if any(b[start:end]):
            self.violation("%s: bytes %d..%d not zero" % (what, start, end - 1))

    def kind_of(self, b):
        """Name of the packet from its type and kind byte."""
        kind_at = 79 if b[14] == 175 else 119
        kind = b[kind_at] % 10 if b[kind_at] in range(0, 20) else -1
        if b[14] == 11:
            return "FH1" if b[121] == 1 else "FH2" if b[121] == 2 else None
        if b[14] == 12:
            return {1: "DT", 2: "WV", 7: "CR", 8: "DF"}.get(kind)
        if b[14] == 14:
            return "END"
        if b[14] == 175:
            return "PIC"
        return None

    def check(self, b):
        """Checks one whole packet; returns its log line."""
        length = len(b)
        if b[0:3] != b"TKZ":
            self.violation("magic")
        if u32(b, 3) != length:
            self.violation("length %d, received %d" % (u32(b, 3), length))
        if b[11:14] != b"002":
            self.violation("version")
        if b[length - 2] != ord("F"):
            self.violation("no 'F' before the checksum")
        if sum(b[:length - 1]) % 256 != b[length - 1]:
            self.violation("checksum")
        name = self.kind_of(b)
        if name is None:
            self.violation("unknown packet type %d" % b[14])
            return "UNKNOWN"
        if name == "PIC":
            n = u32(b, 7)
            if length != 94 + n or not 1 <= n <= 388:
                self.violation("picture part of %d bytes in %d" % (n, length))
        else:
            if u32(b, 7) != length:
                self.violation("second length")
            if length != LENGTHS[name]:
                self.violation("%s of %d bytes" % (name, length))
                return name
        tester = self.text(b[15:39], "tester number")
        serial = self.text(b[39:63], "serial number")
        pile = self.text(b[63:79], "pile number")
        sections = None if name == "PIC" else self.text(b[79:119], "section list")
        kind = b[79] if name == "PIC" else b[119]
        base = kind - ADDEND[name]
        if base not in (0, 10):
            self.violation("%s kind byte %d" % (name, kind))

        if name != "PIC":
            self.finish_picture()
        if name == "FH1":
            return self.file_head1(b, tester, serial, pile, sections, base)
        f = self.file
        if f is None:
            self.violation("%s before any file head" % name)
            return name
        if (tester, serial, pile) != (f["tester"], f["serial"], f["pile"]):
            self.violation("%s: identity differs from the file head's" % name)
        if sections is not None and sections != f["sections"]:
            self.violation("%s: section list differs" % name)
        if base != f["base"]:
            self.violation("%s: kind base differs" % name)
        return getattr(self, "packet_" + name)(b, f)

    def expect(self, f, name, allowed):
        if f["state"] not in allowed:
            self.violation("%s after %s" % (name, f["state"]))
        f["state"] = name

    def file_head1(self, b, tester, serial, pile, sections, base):
        items = sections.split(",")
        if len(items) != 11 or items[10] != "":
            self.violation("section list %r" % sections)
        present = [i for i in range(10) if i < len(items) and items[i] != PLACEHOLDERS[i]]
        if self.file is not None and self.file["state"] != "END":
            self.log.write("RESTART\n")
        self.file = {"tester": tester, "serial": serial, "pile": pile, "sections": sections,
                     "base": base, "state": "FH1", "mode": b[120], "present": present,
                     "names": items, "row": 0, "group": {"CR": 0, "DF": 0}, "wave": None,
                     "pictures": {}}
        if b[120] not in (1, 2, 3):
            self.violation("FH1 test mode %d" % b[120])
        if not 1 <= b[122] <= 10:
            self.violation("FH1 standard %d" % b[122])
        for at in (123, 131, 139):
            value = f64(b, at)
            if value != value or value in (float("inf"), float("-inf")):
                self.violation("FH1 date at %d" % at)
        if i32(b, 223) != len(present):
            self.violation("FH1 present count %d for %d" % (i32(b, 223), len(present)))
        self.zero(b, 273, 283, "FH1")
        stem = self.text(b[147:207], "file name")
        return "FH1 %s %s" % (pile, stem)

    def packet_FH2(self, b, f):
        self.expect(f, "FH2", ("FH1",))
        if b[120] != f["mode"]:
            self.violation("FH2 test mode differs")
        for s in range(10):
            at = 122 + 35 * s
            name = self.text(b[at:at + 3], "FH2 slot name")
            if name != f["names"][s]:
                self.violation("FH2 slot %d named %s" % (s, name))
            if s not in f["present"]:
                self.zero(b, at + 3, at + 35, "FH2 absent slot %d" % s)
        self.zero(b, 472, 482, "FH2")
        return "FH2"

    def packet_DT(self, b, f):
        self.expect(f, "DT", ("FH2", "DT"))
        row = i32(b, 120)
        if row != f["row"] + 1:
            self.violation("DT row %d after %d" % (row, f["row"]))
        f["row"] = row
        for s in range(10):
            at = 128 + 27 * s
            name = self.text(b[at:at + 3], "DT slot name")
            if name == PLACEHOLDERS[s]:
                self.zero(b, at + 3, at + 27, "DT placeholder slot %d" % s)
            elif s not in f["present"] or name != f["names"][s]:
                self.violation("DT slot %d named %s" % (s, name))
        self.zero(b, 398, 408, "DT")
        return "DT %d" % row

    def group(self, b, f, name, allowed, slot_size):
        self.expect(f, name, allowed)
        g = i32(b, 120)
        if g != f["group"][name] + 1 or g > 2:
            self.violation("%s group %d" % (name, g))
        f["group"][name] = g
        for j in range(5):
            if 5 * (g - 1) + j not in f["present"]:
                self.zero(b, 124 + slot_size * j, 124 + slot_size * (j + 1), "%s absent slot" % name)
        self.zero(b, 124 + 5 * slot_size, 124 + 5 * slot_size + 10, name)
        return "%s %d" % (name, g)

    def packet_CR(self, b, f):
        allowed = ("FH2", "DT") if f["group"]["CR"] == 0 else ("CR",)
        return self.group(b, f, "CR", allowed, 34)

    def packet_DF(self, b, f):
        allowed = ("CR",) if f["group"]["DF"] == 0 else ("DF",)
        return self.group(b, f, "DF", allowed, 40)

    def packet_WV(self, b, f):
        self.expect(f, "WV", ("FH2", "DF", "WV"))
        chunk = i32(b, 120)
        running = i32(b, 124)
        name = self.text(b[132:135], "WV name")
        s = f["names"].index(name) if name in f["names"] else (
            PLACEHOLDERS.index(name) if name in PLACEHOLDERS else -1)
        if s < 0:
            self.violation("WV section %s" % name)
        fits = []
        for q in (4, 8):
            v = running - chunk
            if 1 <= chunk <= q and v % q == 0 and (v // q - s) % 10 == 0 and v // q >= s:
                fits.append(((v // q - s) // 10, s, chunk))
        if not fits:
            self.violation("WV running number %d for chunk %d of %s" % (running, chunk, name))
        elif f["wave"] is not None and fits[0] < f["wave"]:
            self.violation("WV %d out of order" % running)
        if fits:
            f["wave"] = fits[0]
        if name == PLACEHOLDERS[s] if 0 <= s < 10 else False:
            self.zero(b, 135, 415, "WV placeholder")
        samples = struct.unpack_from("<128H", b, 159)
        if max(samples) > 4095:
            self.violation("WV sample above 4095")
        self.zero(b, 415, 425, "WV")
        return "WV %d %d" % (running, chunk)

    def packet_PIC(self, b, f):
        self.expect(f, "PIC", ("FH2", "DF", "WV", "PIC"))
        self.zero(b, 83, 88, "PIC")
        section = self.text(b[80:83], "PIC name")
        part = i32(b, 88)
        n = u32(b, 7)
        pic = self.picture
        if pic is not None and (pic[0] != section or part == 1):
            self.finish_picture()
            pic = None
        if pic is None:
            if part != 1:
                self.violation("PIC %s starts with part %d" % (section, part))
            pic = self.picture = [section, part, b"", n]
        elif part != pic[1] + 1:
            self.violation("PIC %s part %d after %d" % (section, part, pic[1]))
        elif pic[3] < 388:
            self.violation("PIC %s: a part of %d bytes before the last" % (section, pic[3]))
        pic[1], pic[3] = part, n
        pic[2] += bytes(b[92:92 + n])
        return "PIC %s %d" % (section, part)

    def packet_END(self, b, f):
        self.expect(f, "END", ("FH2", "DF", "WV", "PIC"))
        if i32(b, 120) != 1 or f32(b, 124) != 0.0 or f32(b, 128) != 0.0:
            self.violation("END fields")
        if b[136:139] != b"***":
            self.violation("END marker")
        self.zero(b, 139, 159, "END")
        return "END"

    def finish_picture(self):
        """A picture is whole when a packet that does not continue it arrives."""
        if self.picture is None:
            return
        section, _, data, _ = self.picture
        self.picture = None
        size = png_size(data)
        if size is None:
            self.violation("PIC %s is not a whole PNG" % section)
        else:
            self.log.write("PNG %s %dx%d\n" % (section, size[0], size[1]))
            if size != (562, 1090):
                self.violation("PNG %s is %dx%d" % (section, size[0], size[1]))


def png_size(data):
    """Width and height of a PNG whose chunks and image data are whole, else None."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, size, idat, ended = 8, None, b"", False
    while at + 12 <= len(data):
        length = struct.unpack_from(">I", data, at)[0]
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if len(body) != length or zlib.crc32(kind + body) != struct.unpack_from(">I", data, at + 8 + length)[0]:
            return None
        if kind == b"IHDR":
            size = struct.unpack_from(">II", body, 0)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
        at += 12 + length
    if not ended or size is None:
        return None
    try:
        zlib.decompress(idat)
    except zlib.error:
        return None
    return size


class Server:
    def __init__(self, args, log):
        self.args = args
        self.checker = Checker(log)
        self.log = log
        self.count = 0  # packets taken, resends not counted
        self.last = None
        self.faulted = False

    def answer(self, packet, resend):
        """Bytes to send back (None: none), and whether to close, for this packet."""
        args = self.args
        at_fault = self.count == args.fault_at and args.fault != "none"
        ack = b"TKZ" + bytes([packet[14]]) + bytes(28)
        if not at_fault:
            return ack, False
        if args.fault == "silent":
            return None, False
        if args.fault == "close":
            return None, True
        if args.fault == "short":
            return (ack[:1] if args.tcp else ack[:20]), False
        if args.fault == "late" and not resend:
            time.sleep(args.late_ms / 1000.0)
        return ack, False

    def take(self, packet):
        """Logs a packet and returns (reply, close)."""
        resend = self.last == packet
        if resend:
            self.log.write("RESEND\n")
        else:
            self.count += 1
            self.last = packet
            self.log.write(self.checker.check(packet) + "\n")
        self.log.flush()
        return self.answer(packet, resend)


def split_packets(buffer):
    """Whole packets at the front of the buffer, and the rest."""
    packets = []
    while len(buffer) >= 7:
        length = u32(buffer, 3)
        if buffer[:3] != b"TKZ" or not 7 <= length <= 4096:
            return packets, buffer, True
        if len(buffer) < length:
            break
        packets.append(bytes(buffer[:length]))
        buffer = buffer[length:]
    return packets, buffer, False


def serve(server, args, fds):
    """Reads packets from `fds` (read fd, write fd) until stdin closes, the
    deadline passes or the peer goes; returns False when the peer went."""
    read_fd, write_fd = fds
    buffer = b""
    end = time.monotonic() + args.deadline
    while time.monotonic() < end:
        ready, _, _ = select.select([read_fd, sys.stdin], [], [], 0.05)
        if sys.stdin in ready and not sys.stdin.buffer.read1(4096):
            return None
        if read_fd not in ready:
            continue
        try:
            data = os.read(read_fd, 4096)
        except OSError:
            data = b""
        if not data:
            return False
        buffer += data
        packets, buffer, garbage = split_packets(buffer)
        if garbage:
            server.checker.violation("bytes that do not start a packet")
            buffer = b""
        for packet in packets:
            reply, close = server.take(packet)
            if close:
                return False
            if reply:
                os.write(write_fd, reply)
    return None


def main():
    parser = argparse.ArgumentParser()
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--tcp", action="store_true")
    mode.add_argument("--serial", action="store_true")
    parser.add_argument("--log", required=True)
    parser.add_argument("--fault", default="none", choices=["none", "silent", "late", "short", "close"])
    parser.add_argument("--fault-at", type=int, default=1)
    parser.add_argument("--late-ms", type=int, default=3000)
    parser.add_argument("--deadline", type=float, default=120.0)
    args = parser.parse_args()
    log = open(args.log, "w")
    server = Server(args, log)

    if args.tcp:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        print("PORT %d" % listener.getsockname()[1], flush=True)
        end = time.monotonic() + args.deadline
        while time.monotonic() < end:
            ready, _, _ = select.select([listener, sys.stdin], [], [], 0.05)
            if sys.stdin in ready and not sys.stdin.buffer.read1(4096):
                break
            if listener not in ready:
                continue
            connection, _ = listener.accept()
            log.write("CONNECT\n")
            outcome = serve(server, args, (connection.fileno(), connection.fileno()))
            connection.close()
            log.write("DISCONNECT\n")
            log.flush()
            if outcome is None:
                break
    else:
        master, slave = os.openpty()
        tty.setraw(slave)
        print("PTY %s" % os.ttyname(slave), flush=True)
        serve(server, args, (master, master))
        os.close(master)
        os.close(slave)

    server.checker.finish_picture()
    log.write("SUMMARY packets=%d violations=%d\n" % (server.count, server.checker.violations))
    log.close()
    sys.exit(1 if server.checker.violations else 0)


if __name__ == "__main__":
    main()
