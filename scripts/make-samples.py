#!/usr/bin/env python3
"""Writes the sample reports under samples/: one folder of .epf pages per report.

invoice/   one page: a logo, addresses, a table of items, totals in a framed box, a footer with a link
listing/   three pages of customers with a page header and footer, links, and names in several scripts
crosstab/  one page whose table runs past the right edge of the paper onto two more paper widths

Pictures are made here: the logo with ImageMagick, the bitmap, the enhanced and the Windows metafile byte by byte.
Run it from anywhere; it rewrites the folders."""

import base64
import json
import os
import struct
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")
WIDTH, HEIGHT = 12240, 15840
NAVY, GREY, LIGHT = "#1F4E79", "#808080", "#EEF2F7"


def b64(data):
    return base64.b64encode(data).decode("ascii")


def logo_jpeg():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "logo.jpg")
        subprocess.run(["convert", "-size", "96x48", "xc:" + NAVY, "-fill", "#F2B134",
                        "-draw", "circle 24,24 24,6", "-fill", "white", "-draw", "rectangle 52,14 88,34",
                        "-quality", "85", path], check=True)
        with open(path, "rb") as f:
            return f.read()


def bitmap_dib(width=32, height=16):
    """A packed 24-bit DIB: a blue-to-orange ramp."""
    row = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height):
        line = bytearray()
        for x in range(width):
            t = x * 255 // (width - 1)
            line += bytes((255 - t, 120, t))  # blue, green, red
        pixels += line + bytes(row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    return header + bytes(pixels)


def emf_icon():
    """An enhanced metafile: a yellow disc on a navy square, 48 device units across."""
    def record(kind, payload):
        return struct.pack("<II", kind, 8 + len(payload)) + payload

    body = (record(39, struct.pack("<I", 1) + struct.pack("<IIi", 0, 0x00794E1F, 0))  # CREATEBRUSHINDIRECT
            + record(37, struct.pack("<I", 1))  # SELECTOBJECT
            + record(43, struct.pack("<4i", 0, 0, 47, 47))  # RECTANGLE
            + record(39, struct.pack("<I", 2) + struct.pack("<IIi", 0, 0x0034B1F2, 0))
            + record(37, struct.pack("<I", 2))
            + record(42, struct.pack("<4i", 8, 8, 40, 40))  # ELLIPSE
            + record(14, struct.pack("<III", 0, 16, 20)))  # EOF
    records = 1 + 7
    header_size = 108
    total = header_size + len(body)
    header = struct.pack("<II4i4iIIIIHHIII2i2iIII2i",
                         1, header_size, 0, 0, 47, 47, 0, 0, 1270, 1270,
                         0x464D4520, 0x10000, total, records, 3, 0, 0, 0, 0,
                         1024, 768, 271, 203, 0, 0, 0, 270933, 203200)
    return header + body


def wmf_badge():
    """A placeable Windows metafile: a green ellipse in a grey frame, 1000 units square at 1440 per inch."""
    def record(function, *words):
        return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dH" % len(words), *words)

    records = (record(0x020B, 0, 0) + record(0x020C, 1000, 1000)
               + record(0x02FC, 0, 0x7F7F, 0x007F, 0) + record(0x012D, 0) + record(0x041B, 1000, 1000, 0, 0)
               + record(0x02FC, 0, 0x9C3C, 0x0030, 0) + record(0x012D, 1) + record(0x0418, 900, 900, 100, 100)
               + record(0x0000))
    size_words = (18 + len(records)) // 2
    meta = struct.pack("<HHHIHIH", 1, 9, 0x300, size_words, 2, 7, 0)
    words = struct.unpack("<10H", struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1000, 1000, 1440, 0))
    checksum = 0
    for w in words:
        checksum ^= w
    placeable = struct.pack("<IHhhhhHIH", 0x9AC6CDD7, 0, 0, 0, 1000, 1000, 1440, 0, checksum)
    return placeable + meta + records


def run(text, **keys):
    return dict(text=text, **keys) if keys else text


def field(rect, runs, **keys):
    return dict(kind="field", rect=rect, runs=runs, **keys)


def text(rect, paragraphs, **keys):
    return dict(kind="text", rect=rect, paragraphs=paragraphs, **keys)


def para(*lines, **keys):
    return dict(lines=[list(line) for line in lines], **keys)


def bold(text, size=200, **keys):
    return dict(text=text, font=dict(bold=True, size=size), **keys)


def line(rect, **stroke):
    return dict(kind="line", rect=rect, stroke=stroke or {"width": 15})


def page(number, areas, drawings=(), size=(WIDTH, HEIGHT), **keys):
    return dict(size=list(size), margins=[720, 720, 720, 720], number=number, areas=areas,
                drawings=list(drawings), **keys)


def write(report, pages):
    folder = os.path.join(ROOT, report)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".epf"):
            os.remove(os.path.join(folder, name))
    for i, p in enumerate(pages, 1):
        with open(os.path.join(folder, "page-%d.epf" % i), "w", encoding="utf-8") as f:
            json.dump(p, f, ensure_ascii=False, indent=1)
            f.write("\n")


def invoice():
    items = [("Ledger binders, A4, blue", "12", "4.80", "57.60"),
             ("Archive boxes, pack of 10", "3", "21.50", "64.50"),
             ("Desk lamp with dimmer", "2", "89.00", "178.00"),
             ("Fountain pens, fine nib", "20", "45.22", "904.40")]
    columns = [(720, 5400), (6120, 1400), (7520, 2000), (9520, 2000)]
    top, row_height = 5200, 360
    cells = []
    heading = ["Description", "Quantity", "Unit price", "Amount"]
    for c, (x, w) in enumerate(columns):
        cells.append(dict(row=0, column=c, rect=[x, top, w, row_height], background=NAVY,
                          objects=[field([x + 60, top + 60, w - 120, 240],
                                         [dict(text=heading[c], color="#FFFFFF", font=dict(bold=True))],
                                         align="left" if c == 0 else "right")]))
    for r, item in enumerate(items, 1):
        y = top + r * row_height
        for c, (x, w) in enumerate(columns):
            cells.append(dict(row=r, column=c, rect=[x, y, w, row_height],
                              background=LIGHT if r % 2 == 0 else None,
                              objects=[field([x + 60, y + 60, w - 120, 240], [item[c]],
                                             align="left" if c == 0 else "right")]))
    rows = len(items) + 1
    grid_lines = [dict(points=[720, top + r * row_height, 11520, top + r * row_height], color=GREY, width=10)
                  for r in range(rows + 1)]
    grid = dict(kind="grid", rect=[720, top, 10800, rows * row_height], rows=rows, columns=4, cells=cells,
                lines=grid_lines)
    total_top = top + rows * row_height + 360
    frame = dict(sides=[dict(color=NAVY, width=20)] * 4, fill="#FFFFFF",
                 shadow=dict(color=GREY, offset=[60, 60]))
    right_tab = [dict(position=3900, align="right")]
    totals = text([7520, total_top, 4000, 900], [
        para([run("Subtotal"), dict(tab=True), run("1,204.50")], tabs=right_tab),
        para([run("VAT 20 %"), dict(tab=True), run("240.90")], tabs=right_tab),
        para([bold("Total due"), dict(tab=True), bold("1,445.40")], tabs=right_tab)],
        format=frame)
    header = dict(kind="header", rect=[0, 0, WIDTH, 1800], objects=[
        dict(kind="picture", rect=[720, 480, 1440, 720], type="jpeg", data=b64(logo_jpeg()),
             naturalSize=[1440, 720], hyperlink="www.northwind-stationers.example"),
        text([2400, 480, 4800, 720], [para([bold("Northwind Stationers Ltd", 280)]),
                                      para(["14 Harbour Road, Bristol BS1 5TT"])]),
        field([8000, 540, 3520, 480], [bold("INVOICE", 400, color=NAVY)], align="right"),
        line([720, 1500, 10800, 0], color=NAVY, width=30)])
    body = dict(kind="body", rect=[0, 1800, WIDTH, 12600], objects=[
        text([720, 2400, 4800, 1200], [para([bold("Bill to")]), para(["Contoso Builders plc"]),
                                       para(["Unit 7, Mill Lane"]), para(["Leeds LS2 9JT"])]),
        field([7520, 2400, 2000, 240], ["Invoice number"]),
        field([9520, 2400, 2000, 240], ["INV-2041"], align="right"),
        field([7520, 2700, 2000, 240], ["Date"]),
        field([9520, 2700, 2000, 240], ["14 March 2026"], align="right"),
        field([7520, 3000, 2000, 240], ["Due"]),
        field([9520, 3000, 2000, 240], [bold("13 April 2026")], align="right"),
        grid,
        totals,
        dict(kind="run", rect=[720, total_top + 1300, 6000, 240],
             run=dict(text="Thank you for your order.", font=dict(italic=True)))])
    footer = dict(kind="footer", rect=[0, 14400, WIDTH, 1440], objects=[
        field([720, 14700, 7000, 240], [
            run("Questions? Write to "),
            dict(text="accounts@northwind-stationers.example", color="#0563C1",
                 hyperlink="accounts@northwind-stationers.example", font=dict(underline=True))]),
        field([9520, 14700, 2000, 240], ["Page 1 of 1"], align="right")])
    drawings = [dict(kind="box", rect=[7400, 2300, 4240, 1060], stroke=dict(color=GREY, width=10),
                     fill=None, corner=[120, 120])]
    write("invoice", [page(1, [header, body, footer], drawings)])


CUSTOMERS = [
    ("Ana Lucía Ortega", "Sevilla", "ana.ortega@example.es", "Arial", 0, False),
    ("Δημήτρης Παπαδόπουλος", "Αθήνα", "d.papadopoulos@example.gr", "Arial", 161, False),
    ("Екатерина Смирнова", "Москва", "e.smirnova@example.ru", "Arial", 204, False),
    ("山田 花子", "東京", "hanako.yamada@example.jp", "MS Mincho", 128, False),
    ("فاطمة الزهراء", "القاهرة", "fatima@example.eg", "Arial", 178, True),
    ("Søren Kierkegaard", "København", "soren@example.dk", "Arial", 0, False),
    ("김민준", "서울", "minjun.kim@example.kr", "Malgun Gothic", 129, False),
    ("Zoë Brontë-Smith", "York", "zoe@example.co.uk", "Arial", 0, False),
    ("אורי כהן", "ירושלים", "uri.cohen@example.il", "Arial", 177, True),
    ("Nguyễn Văn An", "Hà Nội", "an.nguyen@example.vn", "Arial", 163, False),
    ("Jürgen Weiß", "München", "j.weiss@example.de", "Arial", 0, False),
    ("王小明", "北京", "xiaoming.wang@example.cn", "SimSun", 134, False),
]


def listing():
    per_page = 4
    pages = []
    count = (len(CUSTOMERS) + per_page - 1) // per_page
    icon, badge = b64(emf_icon()), b64(wmf_badge())
    for n in range(count):
        header = dict(kind="header", rect=[0, 0, WIDTH, 1440], background=LIGHT, objects=[
            field([720, 600, 7000, 360], [bold("Customer directory", 320, color=NAVY)]),
            dict(kind="run", rect=[8520, 660, 3000, 240], run="Printed 14 March 2026", align="right"),
            line([720, 1200, 10800, 0], color=NAVY, width=20)])
        objects = []
        y = 1800
        for name, city, mail, face, charset, rtl in CUSTOMERS[n * per_page:(n + 1) * per_page]:
            font = dict(face=face, charset=charset)
            record = dict(kind="group", rect=[720, y, 10800, 1080], objects=[
                dict(kind="picture", rect=[720, y + 60, 720, 720], type="emf" if len(objects) % 2 == 0 else "wmf",
                     data=icon if len(objects) % 2 == 0 else badge, naturalSize=[720, 720]),
                field([1680, y + 60, 5000, 300], [dict(text=name, rtl=rtl, font=dict(font, bold=True, size=240))],
                      align="right" if rtl else "left"),
                field([1680, y + 420, 5000, 240], [dict(text=city, rtl=rtl, font=font)],
                      align="right" if rtl else "left"),
                field([7000, y + 60, 4520, 240], [mail], hyperlink="mailto:" + mail, align="right"),
                line([720, y + 1000, 10800, 0], color=GREY, width=10, dash="dot")])
            objects.append(record)
            y += 1200
        body = dict(kind="body", rect=[0, 1440, WIDTH, 12960], objects=objects)
        footer = dict(kind="footer", rect=[0, 14400, WIDTH, 1440], objects=[
            field([720, 14700, 6000, 240], [
                run("Directory online at "),
                dict(text="www.example.org/customers", color="#0563C1", hyperlink="www.example.org/customers",
                     font=dict(underline=True))]),
            field([8520, 14700, 3000, 240], ["Page %d of %d" % (n + 1, count)], align="right")])
        pages.append(page(n + 1, [header, body, footer], context=n + 1))
    write("listing", pages)


def crosstab():
    size = (15840, 12240)  # landscape
    regions = ["North", "South", "East", "West", "Central"]
    months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Year"]
    label_width, column_width, row_height = 2200, 2600, 400
    left, top = 720, 2400
    cells = [dict(row=0, column=0, rect=[left, top, label_width, row_height], background=NAVY,
                  objects=[field([left + 60, top + 80, label_width - 120, 240],
                                 [dict(text="Region", color="#FFFFFF", font=dict(bold=True))])])]
    for c, month in enumerate(months, 1):
        x = left + label_width + (c - 1) * column_width
        cells.append(dict(row=0, column=c, rect=[x, top, column_width, row_height], background=NAVY,
                          objects=[field([x + 60, top + 80, column_width - 120, 240],
                                         [dict(text=month, color="#FFFFFF", font=dict(bold=True))],
                                         align="right")]))
    for r, region in enumerate(regions, 1):
        y = top + r * row_height
        cells.append(dict(row=r, column=0, rect=[left, y, label_width, row_height],
                          objects=[field([left + 60, y + 80, label_width - 120, 240], [region])]))
        total = 0
        for c in range(1, len(months) + 1):
            x = left + label_width + (c - 1) * column_width
            value = total if c == len(months) else 1000 + 137 * r * c % 900
            total += 0 if c == len(months) else value
            cells.append(dict(row=r, column=c, rect=[x, y, column_width, row_height],
                              background=LIGHT if r % 2 == 0 else None,
                              objects=[dict(kind="run", rect=[x + 60, y + 80, column_width - 120, 240],
                                            run=dict(text="{:,}".format(value),
                                                     font=dict(bold=c == len(months))), align="right")]))
    rows, columns = len(regions) + 1, len(months) + 1
    width = label_width + len(months) * column_width
    grid_lines = [dict(points=[left, top + r * row_height, left + width, top + r * row_height], color=GREY, width=10)
                  for r in range(rows + 1)]
    grid = dict(kind="grid", rect=[left, top, width, rows * row_height], rows=rows, columns=columns, cells=cells,
                lines=grid_lines, format=dict(sides=[dict(color=NAVY, width=20)] * 4))
    legend = dict(kind="subpage", rect=[720, 5400, 6000, 1400], format=dict(sides=[dict(color=GREY)] * 4),
                  areas=[dict(kind="body", rect=[720, 5400, 6000, 1400], background="#FFFBEA", objects=[
                      dict(kind="picture", rect=[840, 5520, 960, 480], type="dib", data=b64(bitmap_dib()),
                           naturalSize=[960, 480]),
                      text([1920, 5520, 4700, 1200], [
                          para(["Figures are units shipped per month."]),
                          para(["Year is the sum of the twelve months."], lineSpacing=dict(rule="multiple",
                                                                                      value=0x18000))])])],
                  drawings=[dict(kind="box", rect=[780, 5460, 1080, 600], stroke=dict(color=NAVY, width=10),
                                 fill=None)])
    header = dict(kind="header", rect=[0, 0, size[0], 1800], objects=[
        text([720, 600, 12000, 800], [para([bold("Shipments by region and month, 2025", 360, color=NAVY)]),
                                      para([run("Source: warehouse ledger, closed 5 January 2026")])]),
        line([720, 1600, size[0] - 1440, 0], color=NAVY, width=20, strokes=2, pitch=60)])
    body = dict(kind="body", rect=[0, 1800, width + 1440, 9000], objects=[grid, legend])
    footer = dict(kind="footer", rect=[0, 11000, size[0], 1240], objects=[
        field([720, 11400, 6000, 240], ["Confidential — internal use only"], rotation=0),
        field([size[0] - 3720, 11400, 3000, 240], ["Page 1 of 1"], align="right")])
    write("crosstab", [page(1, [header, body, footer], size=size)])


if __name__ == "__main__":
    invoice()
    listing()
    crosstab()
