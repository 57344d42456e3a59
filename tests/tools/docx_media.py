#!/usr/bin/env python3
"""Lists the picture parts of a .docx with the content type its
[Content_Types].xml gives each: one "<part> <type>" line per part."""
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = "{http://schemas.openxmlformats.org/package/2006/content-types}"

with zipfile.ZipFile(sys.argv[1]) as package:
    types = ET.fromstring(package.read("[Content_Types].xml"))
    overrides = {o.get("PartName"): o.get("ContentType") for o in types.iter(NS + "Override")}
    defaults = {d.get("Extension"): d.get("ContentType") for d in types.iter(NS + "Default")}
    for name in package.namelist():
        if name.startswith("word/media/"):
            extension = name.rsplit(".", 1)[-1]
            print(name, overrides.get("/" + name, defaults.get(extension, "-")))
