#!/usr/bin/env python3
"""Reads the module's RTF with an independent reader.

Each job is exported by the host under Wine with the real module, all documents are converted to PDF by LibreOffice
in one call, and the PDF is held against the report pages themselves:

  page-exact  one PDF page per report page and horizontal page, of the page's size; every word on its page; the
              first word of every left-aligned text within 2 points of the object's left edge; every picture is shown
  editable    every word of the report, in reading order
  both        every letter beyond ASCII is drawn as a glyph: the font it is set in has that letter, and each word of it
              has ink on the rendered page

A letter that no font of the reader has is still set, in some font, as that font's empty box, and its text can still
be extracted; only the font's own list of letters tells the two apart. The ink shows that what was set was drawn.

A missing reader is a failure, never a skip.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path
from xml.etree import ElementTree

TWIPS_PER_POINT = 20
# LibreOffice shows a frame's text a tenth of a point inside its edge; the allowance covers that and rounding.
POSITION_TOLERANCE = 2.0
# Hebrew and Arabic letters, and the marks that embed right-to-left text.
RTL_FIRST, RTL_LAST = 0x0590, 0x08FF
BIDI_CONTROLS = set("\u200e\u200f\u202a\u202b\u202c\u202d\u202e")


# Time limits of the programs the check runs, in seconds: generous for a loaded machine, short of CTest's own limit.
HOST_SECONDS = 120
CONVERT_SECONDS = 300
POPPLER_SECONDS = 60

# The rendering that shows whether a word is drawn: pixels a point, the grey below which a pixel is ink, and the share
# of a word's box that must be ink (a letter of 9 points inks a fifth of its box or more).
INK_SCALE = 2
INK_LEVEL = 128
MIN_INK = 0.03


class Stop(Exception):
    """A failure after which nothing further can be checked."""


def run(command, seconds, **options):
    """Runs a program with a time limit; reaching it stops the check with the program's name."""
    try:
        return subprocess.run(command, capture_output=True, stdin=subprocess.DEVNULL, timeout=seconds, **options)
    except subprocess.TimeoutExpired:
        raise Stop(f"{Path(command[0]).name} did not finish within {seconds} s: {' '.join(map(str, command))}")


def poppler(tool, pdf, *options):
    """What a poppler tool writes on its standard output for a PDF; the tool must succeed."""
    done = run([tool, *options, str(pdf)] + (["-"] if tool == "pdftotext" else []), POPPLER_SECONDS)
    if done.returncode != 0:
        raise Stop(f"{tool} failed on {pdf}: {done.stderr.decode(errors='replace').strip()[-300:]}")
    return done.stdout


def letters_of(font):
    """The characters that an installed font has, as fontconfig lists them by the font's PostScript name; none when
    fontconfig does not know it."""
    done = run(["fc-list", f":postscriptname={font}", "charset"], POPPLER_SECONDS)
    # One line for each file of that name: ":charset=20-7e a0-17f ...".
    lines = [line.partition("charset=")[2] for line in done.stdout.decode(errors="replace").splitlines()]
    if done.returncode != 0 or not any(lines):
        return None
    letters = set()
    for line in lines:
        for first, last in re.findall(r"([0-9a-f]+)(?:-([0-9a-f]+))?", line):
            letters.update(range(int(first, 16), int(last or first, 16) + 1))
    return letters


def script_of(c):
    """The script of a letter beyond ASCII (the first word of its Unicode name: LATIN, HANGUL, ARABIC, ...), or
    None for everything else."""
    if ord(c) < 0x80 or not unicodedata.category(c).startswith("L"):
        return None
    return unicodedata.name(c, "UNKNOWN").split()[0]


def fonts_of_page(pdf, page):
    """The fonts in which the reader set one page of a PDF, as pdffonts names them."""
    done = run(["pdffonts", "-f", str(page), "-l", str(page), str(pdf)], POPPLER_SECONDS)
    out = done.stdout.decode(errors="replace")
    if done.returncode != 0:
        return f"not known ({done.stderr.decode(errors='replace').strip()})"
    names = {line.split()[0].split("+")[-1] for line in out.splitlines()[2:] if line.strip()}
    return ", ".join(sorted(names)) or "none"


class Failures:
    def __init__(self):
        self.lines = []

    def add(self, job, message):
        self.lines.append(f"{job}: {message}")


# ---- what the report pages hold -----------------------------------------------------------------------------------

def run_text(run):
    if isinstance(run, str):
        return run
    return "\t" if run.get("tab") else run.get("text", "")


class TextObject:
    """A report object that shows text: its words, its rectangle and whether it is left-aligned."""

    def __init__(self, rect, words, left_aligned):
        self.rect = rect
        self.words = words
        self.left_aligned = left_aligned


def text_objects(page):
    """Every object of a page that the line model takes (texts, fields, runs, pictures), with the kind of the area
    it stands in."""
    found = []

    def visit(obj, area):
        kind = obj.get("kind")
        rect = obj.get("rect", [0, 0, 0, 0])
        align = obj.get("align", "left")
        if kind == "field":
            text = "".join(run_text(r) for r in obj.get("runs", []))
            found.append((area, TextObject(rect, text.split(), align == "left")))
        elif kind == "run":
            text = run_text(obj.get("run", ""))
            found.append((area, TextObject(rect, text.split(), align == "left")))
        elif kind == "picture":
            found.append((area, TextObject(rect, [], False)))
        elif kind == "text":
            # Each line of a text object is an element of its own in the line model.
            paragraphs = obj.get("paragraphs", [])
            lines = [line for p in paragraphs for line in p.get("lines", [])]
            height = rect[3] // max(1, len(lines))
            for i, line in enumerate(lines):
                text = "".join(run_text(r) for r in line)
                line_rect = [rect[0], rect[1] + i * height, rect[2], height]
                left = paragraphs[0].get("align", "left") == "left" and i == 0
                found.append((area, TextObject(line_rect, text.split(), left)))
        for child in obj.get("objects", []):
            visit(child, area)
        for cell in obj.get("cells", []):
            for child in cell.get("objects", []):
                visit(child, area)
        for sub_area in obj.get("areas", []):
            for child in sub_area.get("objects", []):
                visit(child, area)

    for area in page.get("areas", []):
        for obj in area.get("objects", []):
            visit(obj, area.get("kind", "body"))
    return found


def pictures(page):
    found = []

    def visit(obj):
        if obj.get("kind") == "picture" and obj.get("type", "none") != "none" and obj.get("data"):
            found.append(obj["rect"])
        for child in obj.get("objects", []):
            visit(child)
        for cell in obj.get("cells", []):
            for child in cell.get("objects", []):
                visit(child)
        for sub_area in obj.get("areas", []):
            for child in sub_area.get("objects", []):
                visit(child)

    for area in page.get("areas", []):
        for obj in area.get("objects", []):
            visit(obj)
    return found


def horizontal_pages(page):
    """A report wider than the paper is cut into pieces one paper width wide, by the left edge of each object."""
    width = page.get("size", [12240, 15840])[0]
    lefts = [obj.get("rect", [0])[0] for area in page.get("areas", []) for obj in area.get("objects", [])]
    lefts += [cell["rect"][0] for area in page.get("areas", []) for obj in area.get("objects", [])
              for cell in obj.get("cells", [])]
    return 1 + max([x // width for x in lefts if x >= 0] + [0])


def reading_order(page, area_kinds):
    """The words of a page's areas of these kinds as the line model reads them: lines top to bottom, where objects
    whose heights overlap stand on one line; objects on a line left to right. What lies beyond the paper's width is
    left out: editable text has no horizontal pages, and the reader shows no text beyond the paper."""
    words = []
    width = page.get("size", [12240, 15840])[0]
    objects = [(a, o) for a, o in text_objects(page) if o.rect[0] < width]
    for area_kind in area_kinds:
        # Pictures hold no words but take part in making lines.
        elements = sorted((o for a, o in objects if a == area_kind), key=lambda o: (o.rect[1], o.rect[0]))
        lines = []
        for element in elements:
            top, bottom = element.rect[1], element.rect[1] + element.rect[3]
            if lines and top < lines[-1]["bottom"]:
                lines[-1]["elements"].append(element)
                lines[-1]["bottom"] = max(lines[-1]["bottom"], bottom)
            else:
                lines.append({"bottom": bottom, "elements": [element]})
        for line in lines:
            for element in sorted(line["elements"], key=lambda o: o.rect[0]):
                words.extend(element.words)
    return words


# ---- what the reader shows ----------------------------------------------------------------------------------------

class PdfPage:
    def __init__(self, width, height, words):
        self.width = width
        self.height = height
        self.words = words  # (text, xMin, yMin, xMax, yMax)


def read_pdf(path):
    out = poppler("pdftotext", path, "-bbox")
    # pdftotext writes XHTML; the document type declaration is all that ElementTree cannot take.
    text = re.sub(rb"<!DOCTYPE[^>]*>", b"", out).decode("utf-8")
    root = ElementTree.fromstring(text)
    ns = {"x": "http://www.w3.org/1999/xhtml"}
    pages = []
    for page in root.iter("{http://www.w3.org/1999/xhtml}page"):
        words = [(w.text or "", float(w.get("xMin")), float(w.get("yMin")), float(w.get("xMax")), float(w.get("yMax")))
                 for w in page.findall("x:word", ns)]
        pages.append(PdfPage(float(page.get("width")), float(page.get("height")), words))
    return pages


def images_per_page(pdf):
    out = poppler("pdfimages", pdf, "-list").decode()
    counts = {}
    for line in out.splitlines()[2:]:
        page = int(line.split()[0])
        counts[page] = counts.get(page, 0) + 1
    return counts


def shows(word, text):
    """True when the word stands in the text. The text is the page's words run together, since the reader may break
    a word at a hyphen or an at sign; right-to-left words may come out in the order they are painted."""
    text = unicodedata.normalize("NFKC", text)
    word = unicodedata.normalize("NFKC", word)
    return word in text or word[::-1] in text


def rendered_page(pdf, number):
    """One page in grey at INK_SCALE pixels a point: its width, height and bytes (0 black, 255 white)."""
    pgm = poppler("pdftoppm", pdf, "-r", str(72 * INK_SCALE), "-gray", "-f", str(number), "-l", str(number))
    magic, width, height, _, pixels = pgm.split(maxsplit=4)
    if magic != b"P5":
        raise Stop(f"pdftoppm gave no grey page for page {number} of {pdf}")
    return int(width), int(height), pixels


def ink_in(page, box):
    """The share of dark pixels in a box of points."""
    width, height, pixels = page
    x0, y0, x1, y1 = (int(v * INK_SCALE) for v in box)
    x0, y0, x1, y1 = max(0, x0), max(0, y0), min(width, x1 + 1), min(height, y1 + 1)
    area = max(1, (x1 - x0) * (y1 - y0))
    return sum(1 for y in range(y0, y1) for v in pixels[y * width + x0:y * width + x1] if v < INK_LEVEL) / area


# ---- the checks ---------------------------------------------------------------------------------------------------

def check_drawn(name, pdf, failures, font_letters):
    """Every letter beyond ASCII is set in a font that has it, and every word that holds such letters has ink."""
    out = run(["pdftohtml", "-xml", "-i", "-q", "-stdout", "-fontfullname", str(pdf)], POPPLER_SECONDS)
    if out.returncode != 0:
        raise Stop(f"pdftohtml failed on {pdf}: {out.stderr.decode(errors='replace').strip()[-300:]}")
    root = ElementTree.fromstring(re.sub(rb"<!DOCTYPE[^>]*>", b"", out.stdout).decode("utf-8"))
    fonts = {}
    for page in root.iter("page"):
        for entry in page.iter("fontspec"):
            fonts[entry.get("id")] = entry.get("family").split("+")[-1]
        for text in page.iter("text"):
            font = fonts.get(text.get("font"), "?")
            if font not in font_letters:
                font_letters[font] = letters_of(font)
            for c in sorted({c for c in "".join(text.itertext()) if script_of(c)}):
                if font_letters[font] is None:
                    failures.add(name, f"page {page.get('number')}: {c!r} ({script_of(c)}) is set in {font}, which "
                                       f"fontconfig does not know")
                elif ord(c) not in font_letters[font]:
                    failures.add(name, f"page {page.get('number')}: {c!r} ({script_of(c)}) is set in {font}, which "
                                       f"has no such letter: it is drawn as a box")
    for number, page in enumerate(read_pdf(pdf), 1):
        scripted = [w for w in page.words if any(script_of(c) for c in w[0])]
        if not scripted:
            continue
        rendered = rendered_page(pdf, number)
        for word in scripted:
            if ink_in(rendered, word[1:5]) < MIN_INK:
                scripts = sorted({script_of(c) for c in word[0] if script_of(c)})
                failures.add(name, f"page {number}: {word[0]!r} ({', '.join(scripts)}) shows no ink")


def check_exact(name, pages, pdf, failures):
    shown = read_pdf(pdf)
    images = images_per_page(pdf)
    expected_count = sum(horizontal_pages(p) for p in pages)
    if len(shown) != expected_count:
        failures.add(name, f"{len(shown)} PDF pages for {expected_count} report and horizontal pages")
        return
    index = 0
    for number, page in enumerate(pages, 1):
        width, height = page.get("size", [12240, 15840])
        pieces = horizontal_pages(page)
        group = shown[index:index + pieces]
        for k, piece in enumerate(group):
            if abs(piece.width - width / TWIPS_PER_POINT) > 1 or abs(piece.height - height / TWIPS_PER_POINT) > 1:
                failures.add(name, f"page {number}.{k + 1} is {piece.width}x{piece.height} points, "
                                   f"not {width / TWIPS_PER_POINT}x{height / TWIPS_PER_POINT}")
        for _, obj in text_objects(page):
            if not obj.words:
                continue
            k = max(0, obj.rect[0]) // width
            # LibreOffice anchors the frames of a page that begins with a break to the paragraph after the break, so
            # a horizontal page's words may show on a later PDF page of the same report page; the first piece of
            # every page is held to its own PDF page.
            candidates = [group[k]] if k == 0 else group[k:]
            expected_x = (obj.rect[0] - k * width) / TWIPS_PER_POINT
            expected_y = obj.rect[1] / TWIPS_PER_POINT
            text = "".join(w[0] for piece in candidates for w in piece.words)
            for word in obj.words:
                if not shows(word, text):
                    failures.add(name, f"page {number}.{k + 1}: word {word!r} is missing; the fonts of that PDF "
                                       f"page: {fonts_of_page(pdf, index + k + 1)}")
            if obj.left_aligned:
                first = obj.words[0]
                places = [w for piece in candidates for w in piece.words if w[0] == first]
                if places:
                    best = min(places, key=lambda w: abs(w[1] - expected_x) + abs(w[2] - expected_y))
                    if abs(best[1] - expected_x) > POSITION_TOLERANCE:
                        failures.add(name, f"page {number}.{k + 1}: {first!r} starts at x={best[1]:.1f} points, "
                                           f"not {expected_x:.1f}")
        for k in range(pieces):
            expected = sum(1 for rect in pictures(page) if max(0, rect[0]) // width == k)
            if images.get(index + k + 1, 0) < expected:
                failures.add(name, f"page {number}.{k + 1} shows {images.get(index + k + 1, 0)} pictures of {expected}")
        index += pieces


def check_editable(name, pages, pdf, failures):
    # The raw text keeps the order in which the reader lays the paragraphs out; pages end with a form feed.
    raw = poppler("pdftotext", pdf, "-raw").decode("utf-8")
    # Arabic may come out as presentation forms; compatibility normalisation gives the letters back.
    page_texts = [unicodedata.normalize("NFKC", "".join(c for c in "".join(p.split()) if c not in BIDI_CONTROLS))
                  for p in raw.split("\f")]
    text = "".join(page_texts)

    def page_at(offset):
        end = 0
        for number, page_text in enumerate(page_texts, 1):
            end += len(page_text)
            if offset < end:
                return number
        return max(1, len(page_texts) - 1)

    # Headers and footers repeat on every page of the reader's, wherever it breaks the flowing body: their words
    # must show, the body's in order.
    for page in pages:
        for word in reading_order(page, ("header", "footer")):
            if not shows(word, text):
                failures.add(name, f"header or footer word {word!r} is missing")
    expected = [unicodedata.normalize("NFKC", w) for page in pages for w in reading_order(page, ("body",))]
    position = rtl_start = 0
    for i, word in enumerate(expected):
        # The words of a right-to-left stretch come out in the order they are painted: each is looked for from the
        # start of the stretch.
        rtl = any(RTL_FIRST <= ord(c) <= RTL_LAST for c in word)
        start = rtl_start if rtl else position
        found = text.find(word, start)
        if found < 0:
            found = text.find(word[::-1], start)
        if found < 0:
            before = " ".join(expected[max(0, i - 3):i])
            page = page_at(position)
            failures.add(name, f"word {i + 1} {word!r} (after {before!r}) is missing or out of order; the fonts of "
                               f"PDF page {page}, where the words before it stand: {fonts_of_page(pdf, page)}")
            return
        position = max(position, found + len(word))
        if not rtl:
            rtl_start = position


def name_order(path):
    """The host's order of a folder's pages: runs of digits as numbers, letters without case."""
    return [(0, int(part), "") if part.isdigit() else (1, 0, part.lower())
            for part in re.split(r"(\d+)", path.name) if part]


def export(host, form, rtf, paths):
    """Has the host write one document; a host that fails or writes nothing stops the check with its own words."""
    done = run(["wine", host, "--format", form, "-o", str(rtf)] + [str(p) for p in paths], HOST_SECONDS)
    said = (done.stderr + done.stdout).decode(errors="replace").strip()[-600:]
    if done.returncode != 0:
        raise Stop(f"{rtf.stem}: the host failed with exit status {done.returncode}: {said}")
    if not rtf.exists() or rtf.stat().st_size == 0:
        raise Stop(f"{rtf.stem}: the host wrote no document: {said}")


def convert(profile, work, documents):
    """Converts the documents to PDF in one call of LibreOffice."""
    if not documents:
        raise Stop("there is no document to convert")
    return run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf",
                "--outdir", str(work)] + [str(d) for d in documents], CONVERT_SECONDS, text=True)


def check(args):
    for tool in ("wine", "soffice", "pdftotext", "pdfimages", "pdffonts", "pdftohtml", "pdftoppm", "fc-list"):
        if not shutil.which(tool):
            raise Stop(f"the reader check needs {tool}, which is not installed")

    work = Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    failures = Failures()
    documents = []
    for job in args.jobs:
        name, inputs = job.split("=", 1)
        paths = []
        for item in inputs.split(","):
            item = Path(item)
            paths += sorted(item.glob("*.epf"), key=name_order) if item.is_dir() else [item]
        pages = [json.loads(p.read_text(encoding="utf-8")) for p in paths]
        for form in ("exact", "editable"):
            rtf = work / f"{form}-{name}.rtf"
            export(args.host, form, rtf, paths)
            documents.append((rtf, form, pages))

    # One conversion for all documents, with a profile of its own so that other conversions may run beside it.
    profile = tempfile.mkdtemp(prefix="lo-profile-", dir=work)
    converted = convert(profile, work, [d[0] for d in documents])
    # On a loaded machine LibreOffice now and then gives up on a document of a batch; those are converted again once.
    missing = [d[0] for d in documents if not d[0].with_suffix(".pdf").exists()]
    if missing:
        converted = convert(profile, work, missing)
    font_letters = {}
    for rtf, form, pages in documents:
        pdf = rtf.with_suffix(".pdf")
        if not pdf.exists():
            failures.add(rtf.stem, f"LibreOffice made no PDF: {converted.stderr.strip()[-300:]}")
            continue
        if form == "exact":
            check_exact(rtf.stem, pages, pdf, failures)
        else:
            check_editable(rtf.stem, pages, pdf, failures)
        check_drawn(rtf.stem, pdf, failures, font_letters)

    for line in failures.lines:
        print(line)
    print(f"{len(documents)} documents read, {len(failures.lines)} failures")
    return 1 if failures.lines else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", required=True, help="rtfhost.exe of the build")
    parser.add_argument("--work", required=True, help="folder for the documents")
    parser.add_argument("jobs", nargs="+", help="NAME=FOLDER_OR_PAGE[,PAGE...]")
    try:
        return check(parser.parse_args())
    except Stop as stop:
        print(f"reader check stopped: {stop}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
