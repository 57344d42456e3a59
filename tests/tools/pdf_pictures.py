#!/usr/bin/python3
"""Lists where a PDF draws its pictures, page by page, as LibreOffice writes
a PDF (content streams plain or deflated, pictures as image XObjects drawn
under a "cm" matrix, a clip as a rectangle before "W n"):
  pdf_pictures.py PDF
Prints per page "page N WIDTH HEIGHT" and then, per picture drawn,
"picture LEFT TOP RIGHT BOTTOM PIXELS_WIDE PIXELS_HIGH CLIP_TOP CLIP_BOTTOM"
in points from the page's top left (the clip's band the whole page when
nothing clips the picture).
"""
import re
import sys
import zlib

NUMBER = rb"-?[0-9]*\.?[0-9]+"


def objects(data):
    found = {}
    for match in re.finditer(rb"(\d+) 0 obj(.*?)endobj", data, re.S):
        found[int(match.group(1))] = match.group(2)
    return found


def stream_of(body):
    start = body.find(b"stream")
    if start < 0:
        return b""
    start += len(b"stream")
    if body[start:start + 2] == b"\r\n":
        start += 2
    elif body[start:start + 1] in (b"\n", b"\r"):
        start += 1
    raw = body[start:body.rfind(b"endstream")]
    if b"/FlateDecode" in body[:body.find(b"stream")]:
        try:
            return zlib.decompressobj().decompress(raw)
        except zlib.error:
            return b""
    return raw


def references(value):
    return [int(n) for n in re.findall(rb"(\d+) 0 R", value)]


def dictionary_entry(body, key):
    match = re.search(rb"/" + key + rb"\s*(\[[^\]]*\]|\d+ 0 R|<<.*?>>)", body, re.S)
    return match.group(1) if match else b""


def xobjects(objs, page_body):
    """Image names of the page's resources -> (pixels wide, pixels high)."""
    resources = dictionary_entry(page_body, b"Resources")
    if re.fullmatch(rb"\d+ 0 R", resources.strip()):
        resources = objs.get(references(resources)[0], b"")
    x = re.search(rb"/XObject\s*(<<.*?>>|\d+ 0 R)", resources, re.S)
    if not x:
        return {}
    entries = x.group(1)
    if re.fullmatch(rb"\d+ 0 R", entries.strip()):
        entries = objs.get(references(entries)[0], b"")
    images = {}
    for name, number in re.findall(rb"/([A-Za-z0-9_.]+)\s+(\d+) 0 R", entries):
        body = objs.get(int(number), b"")
        head = body[:body.find(b"stream")] if b"stream" in body else body
        if b"/Image" not in head:
            continue
        w = re.search(rb"/Width\s+(\d+)", head)
        h = re.search(rb"/Height\s+(\d+)", head)
        images[name] = (int(w.group(1)) if w else 0, int(h.group(1)) if h else 0)
    return images


def multiply(a, b):
    return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
            a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]


def pictures(content, images, height):
    tokens = re.findall(rb"/[^\s/\[\]<>()]+|" + NUMBER + rb"|[A-Za-z*'\"]+|\[|\]", content)
    stack, matrix, clip = [], [1, 0, 0, 1, 0, 0], (0.0, height)
    operands, rectangle, drawn = [], None, []
    for token in tokens:
        if re.fullmatch(NUMBER, token) or token.startswith(b"/"):
            operands.append(token)
            continue
        if token == b"q":
            stack.append((matrix, clip))
        elif token == b"Q" and stack:
            matrix, clip = stack.pop()
        elif token == b"cm" and len(operands) >= 6:
            matrix = multiply([float(v) for v in operands[-6:]], matrix)
        elif token == b"re" and len(operands) >= 4:
            x, y, w, h = [float(v) for v in operands[-4:]]
            ys = [matrix[1] * x + matrix[3] * y + matrix[5],
                  matrix[1] * (x + w) + matrix[3] * (y + h) + matrix[5]]
            rectangle = (height - max(ys), height - min(ys))
        elif token in (b"W", b"W*") and rectangle:
            clip = (max(clip[0], rectangle[0]), min(clip[1], rectangle[1]))
        elif token == b"Do" and operands and operands[-1][1:] in images:
            w, h = images[operands[-1][1:]]
            xs = [matrix[4], matrix[4] + matrix[0]]
            ys = [matrix[5], matrix[5] + matrix[3]]
            drawn.append((min(xs), height - max(ys), max(xs), height - min(ys), w, h,
                          clip[0], clip[1]))
        if token not in (b"[", b"]"):
            operands = []
    return drawn


def main():
    data = open(sys.argv[1], "rb").read()
    objs = objects(data)
    pages = [n for n, body in sorted(objs.items())
             if re.search(rb"/Type\s*/Page(?![s\w])", body)]
    # Pages in the order of the page tree's Kids.
    order = []
    for body in objs.values():
        if re.search(rb"/Type\s*/Pages", body):
            kids = dictionary_entry(body, b"Kids")
            order.extend(n for n in references(kids) if n in pages)
    for number, page in enumerate(order or pages, 1):
        body = objs[page]
        box = re.search(rb"/MediaBox\s*\[\s*(" + NUMBER + rb")\s+(" + NUMBER + rb")\s+(" +
                        NUMBER + rb")\s+(" + NUMBER + rb")", body)
        width, height = (float(box.group(3)), float(box.group(4))) if box else (0.0, 0.0)
        print("page %d %.2f %.2f" % (number, width, height))
        content = b"".join(stream_of(objs.get(n, b""))
                           for n in references(dictionary_entry(body, b"Contents")))
        for p in pictures(content, xobjects(objs, body), height):
            print("picture %.2f %.2f %.2f %.2f %d %d %.2f %.2f" % p)


main()
