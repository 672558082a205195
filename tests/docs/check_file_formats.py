#!/usr/bin/env python3
"""Reads layered files written by the program with nothing but what docs/file-formats.md says.

The page's tables of the .gwi file (the header, the thumbnail block, the bitmap data, the layer,
bitmap, mask and text records) are turned into a reading plan: each row's type gives the bytes
it takes, a row "N bytes" whose field lists typed parts must add up to N, and a flag row that
says "then a **X record**" reads the table of that record. How the rows of a picture and of a
mask are stored (the size field before a zlib stream, the row order, the bytes of a pixel and
their order, the row padding) and the captions of layers never renamed come from the page's
tables too: nothing the page says about the bytes is known to this reader beforehand. The plan then reads every sample
file the program wrote (tests/document/gwi_samples): each file must be read to its last byte,
each block size must hold what it counts, and the values the page names must be those the
writer put there. The other files' tables are checked on their own: offsets that follow from
the sizes before them, records whose stated size is the sum of their parts.

    check_file_formats.py ROOT SAMPLES   ROOT/docs/file-formats.md against SAMPLES/*.gwi and
                                         their .json expectations; exit status 1 and one
                                         line per fault
    check_file_formats.py --self-test ROOT SAMPLES   shows that a wrong size, offset or
                                         field order on the page is found
"""

import json
import os
import re
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "document"))
import gwi_reader  # noqa: E402  (its Cursor, strict inflating and Windows-1252 texts)

FIXED = {"u8": "B", "flag": "B", "int16": "h", "uint16": "H", "int32": "i", "uint32": "I", "double": "d"}
COUNTED = "int32 + bytes"

# The page's names of fields, where the writer's expectations (the .json beside each sample)
# call them otherwise.
ALIASES = {
    "blend_mode": "blend", "kind": "type", "second_color": "color2", "drawn": "draw",
    "alignment": "align", "letter_spacing": "spacing_x", "line_spacing": "spacing_y", "3d": "txt3d",
    "adjustment": "adjust", "drop_shadow": "shadow", "font_name": "font", "pattern_path": "brush", "the_lines": "lines",
    "width_of_the_picture_in_pixels": "width", "horizontal_resolution_in_dots_per_inch": "dpi_x1000",
    "vertical_resolution": "dpi_y1000", "color_count_of_the_picture": "color_count",
}
# Fields of two values, and the names of each.
PAIRS = {"position_of_the_layer's_top_left_corner_in_the_picture": ("x", "y")}


class PageFault(Exception):
    pass


# --- The page

def sections(text):
    """{heading: body} for every heading of the page."""
    out, name, body = {}, None, []
    for line in text.splitlines():
        m = re.match(r"^#+\s+(.*)$", line)
        if m:
            if name is not None:
                out[name] = "\n".join(body)
            name, body = m.group(1).strip(), []
        else:
            body.append(line)
    if name is not None:
        out[name] = "\n".join(body)
    return out


def tables(body):
    """The tables of a section, each preceded by the paragraph line just above it (its
    caption), as (caption, rows); rows are lists of cells, header and rule left out."""
    found, lines = [], body.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].startswith("|"):
            caption = next((l for l in reversed(lines[:i]) if l.strip()), "")
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append([c.strip() for c in lines[i].strip().strip("|").split("|")])
                i += 1
            head = [c.lower() for c in rows[0]]
            found.append((caption, [dict(zip(head, r)) for r in rows[2:]]))
        else:
            i += 1
    return found


def field_name(text):
    """The name a field cell gives: its words up to the first "(", ",", ":", ";" or "`", in the
    writer's spelling."""
    name = re.split(r"\s*[(,:;`]", text, maxsplit=1)[0].strip().lower()
    name = name.replace("colour", "color").replace(" ", "_")
    return ALIASES.get(name, name)


def part_plan(part):
    """One comma-separated part of a type cell: ("fixed", fmt), ("bytes", n), ("counted",),
    ("repeat", var, sub) or ("special", words)."""
    part = part.strip()
    if part in FIXED:
        return ("fixed", FIXED[part])
    if part == COUNTED:
        return ("counted",)
    m = re.fullmatch(r"(\d+) (?:padding )?bytes", part)
    if m:
        return ("bytes", int(m.group(1)))
    m = re.fullmatch(r"(\d+) x (\w+)", part)
    if m and m.group(2) in FIXED:
        return ("fixed", FIXED[m.group(2)] * int(m.group(1)))
    m = re.fullmatch(r"([A-Za-z]\w*) x \((.*)\)", part)
    if m:
        return ("repeat", m.group(1), part_plan(m.group(2)))
    return ("special", part)


def typed_list(text):
    """The typed parts a field lists after its name ("drop shadow: u8 drawn, 3 padding
    bytes, ..."), as (fmt, name) pairs; padding gets the name None. None when the text
    lists no typed parts."""
    items = []
    body = text.split(":", 1)[1] if ":" in text else text
    for piece in body.split(","):
        piece = piece.strip()
        m = re.fullmatch(r"(\d+) padding bytes", piece)
        if m:
            items.append(("%dx" % int(m.group(1)), None))
            continue
        m = re.fullmatch(r"(u8|flag|u?int16|u?int32|double) (.+)", piece)
        if not m:
            return None
        items.append((FIXED[m.group(1)], m.group(2)))
    return items


def block_fields(text, size, where, faults):
    """The fields of a row "N bytes" that lists its typed parts, checked against N."""
    items = typed_list(text)
    if items is None:
        return None
    fmt = "<" + "".join(f for f, _ in items)
    listed = struct.calcsize(fmt)
    if listed != size:
        faults.append("%s: %d bytes stated, its fields add up to %d" % (where, size, listed))
        return None
    names = [field_name(n) if n else None for _, n in items]
    # A name given twice (reserved) is numbered as the writer numbers it.
    for name in set(n for n in names if n and names.count(n) > 1):
        k = 0
        for i, n in enumerate(names):
            if n == name:
                k += 1
                names[i] = "%s%d" % (name, k)
    return fmt, names


def table_plan(rows, where, faults):
    """A record's table as a list of steps, one a row: the field's name, the plans of the
    type's parts, the fields of a block that lists them, the row's own text."""
    steps = []
    for row in rows:
        typ, field = row["type"], row["field"]
        row_where = "%s, row '%s | %s'" % (where, typ, field if len(field) < 40 else field[:37] + "...")
        plans = [part_plan(p) for p in re.split(r",\s*(?![^(]*\))", typ)]
        fields = None
        if len(plans) == 1 and plans[0][0] == "bytes":
            fields = block_fields(field, plans[0][1], row_where, faults)
        # A part the page describes in words (bitmap data, mask data) is named by them.
        name = plans[0][1].replace(" ", "_") if len(plans) == 1 and plans[0][0] == "special" else field_name(field)
        steps.append({"name": name, "plans": plans, "fields": fields, "field": field,
                      "where": row_where, "offset": row.get("offset")})
    return steps


# The order in which the writer's expectations (the digests of the .json files) hold a pixel.
WRITER_CHANNELS = ("blue", "green", "red")


def layout_table(rows, where, faults):
    """{mode: layout} from a table "The rows of a ..., by compression mode": whether the rows
    are a zlib stream, whether its size field counts itself, the row order, the bytes of a
    pixel in their order, and the multiple a row is padded to."""
    out = {}
    for row in rows:
        row_where = "%s, mode %s" % (where, row.get("mode"))
        try:
            mode = int(row.get("mode", ""))
        except ValueError:
            faults.append("%s: not a mode number" % row_where)
            continue
        lay = {"compressed": "zlib" in row.get("stored as", "")}
        if lay["compressed"]:
            m = re.search(r"int32 size \((not )?counting itself\)", row["stored as"])
            if not m:
                faults.append("%s: a zlib stream without its size field" % row_where)
                continue
            lay["counts_itself"] = m.group(1) is None
        order = row.get("row order", "")
        if order not in ("top row first", "bottom row first"):
            faults.append("%s: row order '%s'" % (row_where, order))
            continue
        lay["bottom_up"] = order == "bottom row first"
        lay["channels"] = [c.strip() for c in row.get("bytes of a pixel", "").split(",")]
        m = re.fullmatch(r"`width`(?: x (\d+))? bytes(?: padded to a multiple of (\d+))?", row.get("row length", ""))
        if not m:
            faults.append("%s: row length '%s'" % (row_where, row.get("row length")))
            continue
        lay["depth"] = int(m.group(1) or 1)
        lay["pad"] = int(m.group(2) or 1)
        if lay["depth"] != len(lay["channels"]):
            faults.append("%s: %d bytes a pixel, %d named" % (row_where, lay["depth"], len(lay["channels"])))
            continue
        out[mode] = lay
    return out


def caption_rules(rows, where, faults):
    """The captions of layers never renamed: the background's, then those of the layers added
    after it, in order."""
    background, added = None, []
    for row in rows:
        who, caption = row.get("layer never renamed", ""), row.get("caption", "")
        quoted = re.findall(r"`(#\d+)`", caption)
        if who == "the background" and len(quoted) == 1:
            background = quoted[0]
        elif who.startswith("the layers added") and quoted:
            added = quoted
    if background is None or not added:
        faults.append("%s: no caption of the background or of the layers added" % where)
    return background, added


class Page:
    """The .gwi part of the page as reading plans, and the faults found in the page itself."""

    def __init__(self, text):
        self.faults = []
        secs = sections(text)

        def one_table(heading, caption=None):
            if heading not in secs:
                raise PageFault("no section '%s'" % heading)
            for cap, rows in tables(secs[heading]):
                if caption is None or caption in cap:
                    return rows
            raise PageFault("section '%s' has no table%s" % (heading, " of " + caption if caption else ""))

        self.header = table_plan(one_table("Header"), "header", self.faults)
        self.thumbnail = table_plan(one_table("Thumbnail block"), "thumbnail block", self.faults)
        self.bitmap_data = table_plan(one_table("Bitmap data"), "bitmap data", self.faults)
        self.records = {"layer": table_plan(one_table("Layers", "layer record"), "layer record", self.faults)}
        for kind in ("bitmap", "mask", "text"):
            self.records[kind] = table_plan(one_table("Layers", "**%s record**" % kind), kind + " record",
                                            self.faults)
        self.layouts = {"picture": layout_table(one_table("Bitmap data", "rows of a picture"), "rows of a picture",
                                                self.faults),
                        "mask": layout_table(one_table("Layers", "rows of a mask"), "rows of a mask", self.faults)}
        self.captions = caption_rules(one_table("Layers", "never renamed"), "captions", self.faults)
        self.check_offsets(self.header, "header")
        m = re.search(r"At offset (\d+)", secs["Thumbnail block"])
        end = header_end(self.header)
        if not m or end is None or int(m.group(1)) != end:
            self.faults.append("thumbnail block: the page places it at offset %s, the header ends at %s"
                               % (m.group(1) if m else "?", end))
        self.check_other_files(secs)

    def check_offsets(self, steps, where):
        for a, b in zip(steps, steps[1:]):
            size = fixed_size(a["plans"])
            if a["offset"] is None or b["offset"] is None or size is None:
                continue
            if int(a["offset"]) + size != int(b["offset"]):
                self.faults.append("%s: '%s' at offset %s takes %d bytes, the next field is put at %s"
                                   % (where, a["field"], a["offset"], size, b["offset"]))

    def check_other_files(self, secs):
        for heading, rows in ((h, r) for h in secs if h.startswith(("Vector path", "Deformation curve"))
                              for _, r in tables(secs[h])):
            self.check_offsets(table_plan(rows, heading, self.faults), heading)
        # Records described as "N bytes: int32 x, ..." in the prose of the other files.
        for heading in secs:
            if heading.startswith(("Vector path", "Tone curves", "Selection shape")):
                for size, listing in re.findall(r"(\d+) bytes:\s*([^.]*)\.", secs[heading].replace("\n", " ")):
                    parts = []
                    for piece in listing.split(","):
                        m = re.match(r"\s*(?:an? )?(u8|flag|u?int16|u?int32)\b(.*)", piece)
                        if not m:
                            continue
                        count = 2 if re.match(r"\s*x and y\b", m.group(2)) else 1
                        parts.append(FIXED[m.group(1)] * count)
                    listed = struct.calcsize("<" + "".join(parts))
                    if parts and listed != int(size):
                        self.faults.append("%s: a record of %s bytes whose parts add up to %d"
                                           % (heading, size, listed))


def fixed_size(plans):
    total = 0
    for p in plans:
        if p[0] == "fixed":
            total += struct.calcsize("<" + p[1])
        elif p[0] == "bytes":
            total += p[1]
        else:
            return None
    return total


def header_end(steps):
    last = steps[-1]
    size = fixed_size(last["plans"])
    return None if size is None or last["offset"] is None else int(last["offset"]) + size


# --- Reading a file by the plans

class Reader:
    def __init__(self, page, data):
        self.page = page
        self.cur = gwi_reader.Cursor(data)
        self.data = data

    def fail(self, what):
        raise gwi_reader.GwiError("%s (offset %d)" % (what, self.cur.pos))

    def run(self, steps, ctx=None):
        """Reads the steps of one table; returns {name: value}. ctx holds what the
        record's special parts need (the compression mode)."""
        values = {}
        ctx = dict(ctx or {})
        for step in steps:
            got = [self.part(p, step, values, ctx) for p in step["plans"]]
            name, field = step["name"], step["field"]
            if step["fields"] is not None:
                # A block that lists its parts: under its name when it has one ("drop
                # shadow: ..."), else among the record's own fields.
                fmt, names = step["fields"]
                parts = dict(zip((n for n in names if n), struct.unpack(fmt, got[0])))
                if ":" in field:
                    values[name] = parts
                else:
                    values.update(parts)
            elif name in PAIRS and len(got) == 2:
                values.update(zip(PAIRS[name], got))
            elif len(got) == 2 and all(p[0] == "fixed" for p in step["plans"]):
                values[name + "1"], values[name + "2"] = got
            else:
                values[name] = got[0] if len(got) == 1 else got
            quoted = re.search(r"`([^`]+)`", field)
            if quoted and step["plans"][0][0] == "bytes" and got[0] != quoted.group(1).encode("ascii"):
                self.fail("%s: %r where the page says `%s`" % (step["where"], got[0], quoted.group(1)))
            if quoted and step["plans"][0][0] == "fixed":
                # A count the rows below refer to ("line count `L`").
                values["var:" + quoted.group(1)] = got[0]
            if name == "compression_mode":
                ctx["mode"] = values[name]
            record = re.search(r"then a \*\*(\w+) record\*\*", field)
            if record:
                if got[0] not in (0, 1):
                    self.fail("%s: flag byte %d" % (step["where"], got[0]))
                kind = record.group(1)
                values[kind] = self.run(self.page.records[kind]) if got[0] else None
        return values

    def part(self, plan, step, values, ctx):
        kind = plan[0]
        if kind == "fixed":
            v = self.cur.unpack(plan[1], step["where"])
            return v[0] if isinstance(v, tuple) and len(v) == 1 else v
        if kind == "bytes":
            return self.cur.take(plan[1], step["where"])
        if kind == "counted":
            return self.cur.counted_string(step["where"])
        if kind == "repeat":
            count = values.get("var:" + plan[1])
            if count is None:
                self.fail("%s: no count named %s before it" % (step["where"], plan[1]))
            return [self.part(plan[2], step, values, ctx) for _ in range(count)]
        words = plan[1]
        if words == "bitmap data":
            return self.run(self.page.bitmap_data, ctx)
        if words == "pixels":
            return self.pixels(values["width"], values["height"], "picture", ctx.get("mode"), step)
        if words == "mask data":
            return self.pixels(values["width"], values["height"], "mask", ctx.get("mode"), step)
        self.fail("%s: the page's type '%s' is not one this reader knows" % (step["where"], words))

    def pixels(self, w, h, kind, mode, step):
        """The rows as the page's layout of this kind and mode stores them, given back top row
        first, unpadded, each pixel's bytes in the writer's order."""
        gwi_reader.check_size(w, h, step["where"])
        lay = self.page.layouts[kind].get(mode)
        if lay is None:
            self.fail("%s: compression mode %r, which the page does not lay out" % (step["where"], mode))
        row = w * lay["depth"]
        padded = (row + lay["pad"] - 1) // lay["pad"] * lay["pad"]
        if lay["compressed"]:
            data = self.inflate(padded * h, lay["counts_itself"], step["where"])
        else:
            data = self.cur.take(padded * h, step["where"])
        rows = [data[y * padded:y * padded + row] for y in range(h)]
        if lay["bottom_up"]:
            rows.reverse()
        flat = b"".join(rows)
        if kind == "mask":
            return flat
        if sorted(lay["channels"]) != sorted(WRITER_CHANNELS):
            self.fail("%s: the page's bytes of a pixel %s" % (step["where"], ", ".join(lay["channels"])))
        out = bytearray(len(flat))
        for i, channel in enumerate(WRITER_CHANNELS):
            j = lay["channels"].index(channel)
            out[i::3] = flat[j::3]
        return bytes(out)

    def inflate(self, expected, counts_itself, where):
        """A size field, then the zlib stream it counts, which must end exactly there and give
        exactly `expected` bytes."""
        size = self.cur.i32(where + " size")
        length = size - 4 if counts_itself else size
        if length < 0:
            self.fail("%s: size field %d" % (where, size))
        stream = self.cur.take(length, where + " zlib stream")
        inflater = zlib.decompressobj()
        try:
            out = inflater.decompress(stream) + inflater.flush()
        except zlib.error as exc:
            self.fail("%s: zlib stream: %s" % (where, exc))
        if not inflater.eof or inflater.unused_data:
            self.fail("%s: the zlib stream does not end where its size says" % where)
        if len(out) != expected:
            self.fail("%s: inflates to %d bytes, the page's layout makes %d" % (where, len(out), expected))
        return out

    def read(self):
        header = self.run(self.page.header)
        start = self.cur.pos
        thumb = self.run(self.page.thumbnail)
        size = thumb.get("block_size")
        if size != self.cur.pos - start:
            self.fail("thumbnail block: size field %r, the page's fields take %d bytes" % (size, self.cur.pos - start))
        count = self.cur.i32("layer count")
        layers = []
        with_preview = count >= 2 and header.get("version", 0) >= 2
        for i in range(count + (1 if with_preview else 0)):
            layers.append(self.run(self.page.records["layer"]))
        if self.cur.pos != len(self.data):
            self.fail("%d bytes left after the last layer record" % (len(self.data) - self.cur.pos))
        return header, layers[1:] if with_preview else layers


# --- Comparing with what the writer says

def compare(page, name, header, layers, want, faults):
    def same(what, got, expected):
        if isinstance(expected, bool):
            got = bool(got)
        if isinstance(got, bytes):
            got = gwi_reader.ansi(got.split(b"\0", 1)[0])
        if got != expected:
            faults.append("%s: %s: the page's reading gives %r, the writer put %r" % (name, what, got, expected))

    def fields(what, got, expected, skip=()):
        """Every field the page names is one the writer put there, with its value, and
        every field the writer put there is named on the page."""
        for key, value in got.items():
            if key in skip or key.startswith("var:"):
                continue
            if key not in expected:
                faults.append("%s: %s: the page's field '%s' is not one the writer knows" % (name, what, key))
            elif isinstance(value, dict) and isinstance(expected[key], dict):
                fields("%s %s" % (what, key), value, expected[key])
            else:
                same("%s %s" % (what, key), value, expected[key])
        for key in expected:
            if key not in got and key not in skip:
                faults.append("%s: %s: no field of the page is read as '%s'" % (name, what, key))

    fields("header", header, {k: want[k] for k in ("version", "width", "height", "dpi_x1000", "dpi_y1000",
                                                   "comment", "color_count")}, skip=("magic",))
    if want.get("automatic_captions"):
        background, added = page.captions
        for i, got in enumerate(layers):
            expected = background if i == 0 else (added[i - 1] if i - 1 < len(added) else None)
            same("layer %d caption, as the page names a layer never renamed" % i,
                 got.get("caption"), expected)
    if len(layers) != len(want["layers"]):
        faults.append("%s: %d layers read, %d written" % (name, len(layers), len(want["layers"])))
    mode = 1 if want["compressed"] else 0
    for i, (got, w) in enumerate(zip(layers, want["layers"])):
        where = "layer %d" % i
        text = got.get("text")
        if text is not None and w["text"] is not None:
            same("%s text line count" % where, text.pop("line_count", None), len(w["text"]["lines"]))
        fields(where, got, w, skip=("has_pixels", "has_a_mask", "has_a_second_mask", "has_text_data", "bitmap",
                                    "mask"))
        for part, pixels in (("bitmap", None), ("mask", "mask_data")):
            g, e = got.get(part), w[part]
            if (g is None) != (e is None):
                faults.append("%s: %s: %s record read %s, written %s" % (name, where, part, g is not None,
                                                                          e is not None))
                continue
            if g is None:
                continue
            same("%s %s mode" % (where, part), g["compression_mode"], mode)
            if part == "bitmap":
                data = g.get("bitmap_data", {})
                flat = {"width": data.get("width"), "height": data.get("height"),
                        "digest": gwi_reader.digest(data.get("pixels", b"")),
                        "transparent": g.get("transparent"), "transparent_color": g.get("transparent_color")}
            else:
                flat = {"width": g.get("width"), "height": g.get("height"),
                        "digest": gwi_reader.digest(g.get(pixels, b""))}
            fields("%s %s" % (where, part), flat, e)


def check(root, samples, text=None):
    faults = []
    if text is None:
        with open(os.path.join(root, "docs", "file-formats.md"), encoding="utf-8") as f:
            text = f.read()
    try:
        page = Page(text)
    except PageFault as exc:
        return ["docs/file-formats.md: %s" % exc]
    faults += ["docs/file-formats.md: " + f for f in page.faults]
    names = sorted(n for n in os.listdir(samples) if n.endswith(".gwi")) if os.path.isdir(samples) else []
    if not names:
        faults.append("no .gwi sample in %s" % samples)
    for name in names:
        path = os.path.join(samples, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path[:-4] + ".json", encoding="utf-8") as f:
            want = json.load(f)
        try:
            header, layers = Reader(page, data).read()
        except (gwi_reader.GwiError, struct.error, zlib.error) as exc:
            faults.append("%s: read by the page: %s" % (name, exc))
            continue
        compare(page, name, header, layers, want, faults)
    return faults


def self_test(root, samples):
    """Pages changed in one place each must give faults; the page as it is must give none."""
    with open(os.path.join(root, "docs", "file-formats.md"), encoding="utf-8") as f:
        text = f.read()
    shadow = re.search(r"\| 32 bytes \| drop shadow: [^\n]*", text).group(0)
    changes = {
        "the shadow said to be 28 bytes": text.replace(shadow, shadow.replace("32 bytes", "28 bytes")),
        "the shadow said to be 28 bytes, its padding too": text.replace(
            shadow, shadow.replace("32 bytes", "28 bytes").replace("u8 style, 3 padding bytes", "u8 style")),
        "dx and dy exchanged": text.replace(shadow, shadow.replace("int32 dx, int32 dy", "int32 dy, int32 dx")),
        "the text record at 52 bytes": text.replace("| 56 bytes | uint16 size", "| 52 bytes | uint16 size"),
        "a header offset moved": text.replace("| 22 | int32 | height |", "| 23 | int32 | height |"),
        "the thumbnail tag at 8 bytes": text.replace("| 9 bytes | tag", "| 8 bytes | tag"),
        "a Bezier vertex of 28 bytes": text.replace("vertex is 32 bytes", "vertex is 28 bytes"),
        "a curve's vertex of 13 bytes": text.replace("vertices of 14 bytes", "vertices of 13 bytes"),
        "a deformation curve's offset moved": text.replace("| 30 | int16 |", "| 31 | int16 |"),
        "a layer field dropped": text.replace("| int32 | tag |\n", ""),
        "the shadow's style after its padding": text.replace(shadow, shadow.replace(
            "u8 style, 3 padding bytes", "3 padding bytes, u8 style")),
        "compressed pictures top row first": text.replace(
            "rows | bottom row first | blue, green, red |", "rows | top row first | blue, green, red |"),
        "compressed picture rows not padded": text.replace(" padded to a multiple of 4", ""),
        "compressed picture rows padded to 8": text.replace("padded to a multiple of 4", "padded to a multiple of 8"),
        "raw pixels in red, green, blue order": text.replace(
            "| the rows as they are | top row first | blue, green, red |",
            "| the rows as they are | top row first | red, green, blue |"),
        "compressed pixels in red, green, blue order": text.replace(
            "rows | bottom row first | blue, green, red |", "rows | bottom row first | red, green, blue |"),
        "the size before a stream not counting itself": text.replace(
            "an int32 size (counting itself), then a zlib stream of `size - 4` bytes that inflates to the rows | bottom",
            "an int32 size (not counting itself), then a zlib stream of `size` bytes that inflates to the rows | bottom"),
        "compressed masks bottom row first": text.replace(
            "rows | top row first | the mask value |", "rows | bottom row first | the mask value |"),
        "the background never renamed as #1": text.replace("| the background | `#0` |", "| the background | `#1` |"),
        "the layers added from #0": text.replace("`#1`, `#2`, `#3` ...", "`#0`, `#1`, `#2` ..."),
    }
    bad = 0
    for what, changed in changes.items():
        if changed == text:
            print("self-test: the change '%s' found nothing to change on the page" % what)
            bad += 1
        elif not check(root, samples, changed):
            print("self-test: the change '%s' went unnoticed" % what)
            bad += 1
    found = check(root, samples, text)
    for fault in found:
        print("self-test: the page as it is: " + fault)
    return 1 if bad or found else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--self-test":
        sys.exit(self_test(args[1], args[2]))
    if len(args) != 2:
        print(__doc__)
        sys.exit(2)
    found = check(*args)
    for fault in found:
        print(fault)
    sys.exit(1 if found else 0)
