"""Runs pilebench's output road on a tiny generated pile and reads every file
it writes with an independent reader: pdfinfo, pdftotext and pdffonts for
the printed PDF (its text as written, in the program's own faces),
ImageMagick for the BMP pictures, python-docx for the Word documents,
openpyxl for the workbooks, and LibreOffice (one run for all) for the EMF
pictures and the editable Word report. Then runs chosen stages alone, and
checks that an unknown stage or an unreadable settings file fails the road. Usage: output_smoke_check.py PATH_TO_PILEBENCH"""
import base64
import json
import os
import re
import subprocess
import sys
import tempfile

import docx
import openpyxl

# LibreOffice headless on a private profile, as the tests start it.
OFFICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "tools",
                      "office.sh")
OUTPUT_STAGES = [
    "print_pdf", "picture_bmp", "picture_emf", "word_picture", "word_editable", "excel_sections",
    "multi_pile_regular", "multi_pile_henan", "multi_pile_chongqing", "multi_pile_rail",
    "multi_pile_sichuan", "multi_pile_hengwan", "multi_pile_guizhou", "single_pile_1", "single_pile_2", "single_pile_3",
    "single_pile_4", "info_table_1", "info_table_2", "info_table_3", "info_table_4",
    "info_table_shenzhen", "info_table_guizhou", "summary_table", "preliminary_table",
    "interim_report", "ledger"]
TINY_PILE = ["--sections", "3", "--points", "40", "--samples", "512"]


def run_bench(bench, *args):
    return subprocess.run([bench, *TINY_PILE, "--json", *args], capture_output=True, text=True,
                          timeout=600)


def pdf_pages(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"Pages:\s+(\d+)", info).group(1))


def check_printed_text(pdf):
    """The PDF is printed with the program's own faces: its head reads back
    as written (no radicals in place of 工, 日, 长)."""
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    text = re.sub(r"\s", "", text)
    for caption in ("工程名称：", "检测日期：", "桩长：", "桩径："):
        assert caption in text, (caption, text[:400])
    fonts = subprocess.run(["pdffonts", pdf], capture_output=True, text=True, check=True).stdout
    assert "UMing" in fonts, fonts  # AR PL UMing, the Song face


def convert_all(paths, folder):
    """Every file to PDF in one LibreOffice run; the PDFs by source path."""
    profile = tempfile.mkdtemp(prefix="pilebench-lo-")
    subprocess.run(["/bin/sh", OFFICE, profile, "--convert-to", "pdf", "--outdir", folder, *paths],
                   capture_output=True, timeout=600)
    return {p: os.path.join(folder, os.path.splitext(os.path.basename(p))[0] + ".pdf")
            for p in paths}


def emf_page(emf, folder):
    """A text document showing the picture, which LibreOffice's graphic
    import reads (its text module does not open a bare metafile)."""
    with open(emf, "rb") as f:
        data = base64.b64encode(f.read()).decode()
    page = os.path.join(folder, os.path.splitext(os.path.basename(emf))[0] + ".fodt")
    with open(page, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<office:document'
                ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
                ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
                ' xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"'
                ' xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"'
                ' office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">'
                '<office:body><office:text><text:p>'
                '<draw:frame svg:width="81mm" svg:height="141mm" text:anchor-type="as-char">'
                f'<draw:image><office:binary-data>{data}</office:binary-data></draw:image>'
                '</draw:frame></text:p></office:text></office:body></office:document>\n')
    return page


def dark_share(pdf):
    """The share of dark pixels of the PDF's first page at 30 dpi."""
    stem = pdf[:-4]
    subprocess.run(["pdftoppm", "-gray", "-r", "30", "-singlefile", pdf, stem], check=True)
    with open(stem + ".pgm", "rb") as f:
        magic, width, height, depth, pixels = f.read().split(maxsplit=4)
    assert magic == b"P5" and depth == b"255", pdf
    return sum(1 for p in pixels[:int(width) * int(height)] if p < 128) / (int(width) * int(height))


def check_outputs(bench, work):
    """The report commands read the two result files the main road saves."""
    outputs = os.path.join(work, "outputs")
    kept = os.path.join(work, "kept")
    results = [os.path.join(kept, "saved", name)
               for name in ("saved-binary.CHP", "saved-container.CHP")]
    run = run_bench(bench, "--keep", kept, "--outputs", outputs, "--report-files", ",".join(results))
    assert run.returncode == 0, run.stderr
    stages = {s["name"]: s for s in json.loads(run.stdout)["files"][0]["stages"]}
    missing = [name for name in OUTPUT_STAGES if name not in stages]
    assert not missing, missing
    to_convert = []
    for name in OUTPUT_STAGES:
        stage = stages[name]
        assert stage["ok"] and stage["files"], stage
        for f in stage["files"]:
            path = f["path"]
            assert os.path.dirname(path) == outputs and os.path.basename(path).startswith(name), f
            assert os.path.getsize(path) == f["bytes"] > 0, f
            extension = os.path.splitext(path)[1]
            if extension == ".pdf":
                assert pdf_pages(path) == f["pages"] > 0, f
                check_printed_text(path)
            elif extension == ".bmp":
                size = subprocess.run(["identify", "-format", "%wx%h", path], capture_output=True,
                                      text=True, check=True).stdout
                assert size == "810x1410", (path, size)
            elif extension == ".docx":
                document = docx.Document(path)
                assert document.paragraphs or document.tables, path
                if name == "word_editable":  # laid out once as a word processor would
                    to_convert.append(path)
            elif extension == ".xlsx":
                book = openpyxl.load_workbook(path, read_only=True)
                assert any(sheet.max_row > 1 for sheet in book.worksheets), path
            elif extension == ".emf":
                to_convert.append(emf_page(path, work))
            else:
                raise AssertionError(f"unexpected output {path}")
    assert len(stages["picture_bmp"]["files"]) == len(stages["picture_emf"]["files"]) > 1
    assert len(stages["word_editable"]["files"]) == 1
    numbers = {row.cells[0].text for row in
               docx.Document(stages["info_table_1"]["files"][0]["path"]).tables[0].rows}
    assert {"1", "2"} <= numbers, numbers
    for source, pdf in convert_all(to_convert, os.path.join(work, "converted")).items():
        assert os.path.exists(pdf) and pdf_pages(pdf) >= 1, source
        if source.endswith(".fodt"):  # the page's frame and curves at least
            assert dark_share(pdf) > 0.001, source


def check_chosen_stages(bench, work):
    """The output road alone, on the pile and result files check_outputs kept:
    only the chosen stages run, and the multi-pile report of one file taken
    twice holds as many pictures as the regular report of the two files."""
    kept = os.path.join(work, "kept")
    outputs = os.path.join(work, "chosen")
    run = run_bench(bench, "--keep", kept, "--outputs", outputs, "--outputs-only",
                    "--report-files", os.path.join(kept, "saved", "saved-binary.CHP"),
                    "--multi-piles", "2", "--stages", "single_pile_1,multi_piles_2",
                    os.path.join(kept, "reference.CHZ"))
    assert run.returncode == 0, run.stderr
    stages = {s["name"]: s for s in json.loads(run.stdout)["files"][0]["stages"]}
    assert set(stages) == {"output_open", "single_pile_1", "multi_piles_2"}, stages
    twice = docx.Document(stages["multi_piles_2"]["files"][0]["path"])
    both = docx.Document(os.path.join(work, "outputs", "multi_pile_regular.docx"))
    assert len(twice.inline_shapes) == len(both.inline_shapes) > 0
    run = run_bench(bench, "--keep", kept, "--outputs-only", "--stages", "no_such_stage",
                    os.path.join(kept, "reference.CHZ"))
    assert run.returncode == 1, run.stderr
    stages = {s["name"]: s for s in json.loads(run.stdout)["files"][0]["stages"]}
    assert not stages["output_stages"]["ok"], stages


def check_bad_settings(bench, work):
    settings = os.path.join(work, "veltor.ini")
    with open(settings, "wb") as f:
        f.write(b"not a settings file")
    run = run_bench(bench, "--settings", settings)
    assert run.returncode == 1, run.stderr
    stages = {s["name"]: s for s in json.loads(run.stdout)["files"][0]["stages"]}
    assert not stages["output_settings"]["ok"], stages["output_settings"]
    assert "print_pdf" not in stages


def main():
    with tempfile.TemporaryDirectory(prefix="pilebench-outputs-") as work:
        check_outputs(sys.argv[1], work)
        check_chosen_stages(sys.argv[1], work)
        check_bad_settings(sys.argv[1], work)
    print("pilebench output road: ok")


if __name__ == "__main__":
    main()
