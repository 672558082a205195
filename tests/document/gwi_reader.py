#!/usr/bin/env python3
"""A second, small reader of the layered .gwi file, written on its own from
the description of the bytes, with nothing but the standard library.

It is strict where our own reader is lenient: every compressed block must
inflate to exactly the expected length and end where its size field says,
every block size must match what it holds, and the file must end right
after the last layer record.  Used as a test helper:

    gwi_reader.py DIR    reads every DIR/*.gwi and compares what it reads
                         with the expectations in the .json file next to it
                         (written by the writer side); exit status 1 on any
                         difference or reading fault.
    gwi_reader.py --dump FILE   prints what it reads.
"""

import hashlib
import json
import os
import struct
import sys
import zlib

MAGIC = b"Glimmerwork Image"
THUMB_TAG = b"Thumbnail"
THUMB_SIZE = 150
LAYER_KINDS = {0: "bitmap", 1: "data", 2: "adjust", 3: "color"}


class GwiError(Exception):
    pass


def ansi(raw):
    # The file's texts are in the Windows-1252 code page; the five bytes it
    # leaves undefined are kept as the same code points.
    return "".join(
        raw[i:i + 1].decode("cp1252") if raw[i] not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)
        else chr(raw[i]) for i in range(len(raw)))


class Cursor:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n, what):
        if n < 0 or self.pos + n > len(self.data):
            raise GwiError("%s: %d bytes wanted at offset %d, file has %d"
                           % (what, n, self.pos, len(self.data)))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def unpack(self, fmt, what):
        fmt = "<" + fmt
        values = struct.unpack(fmt, self.take(struct.calcsize(fmt), what))
        return values[0] if len(values) == 1 else values

    def u8(self, what):
        return self.unpack("B", what)

    def flag(self, what):
        value = self.u8(what)
        if value not in (0, 1):
            raise GwiError("%s: flag byte %d at offset %d" % (what, value, self.pos - 1))
        return bool(value)

    def i32(self, what):
        return self.unpack("i", what)

    def counted_string(self, what):
        length = self.i32(what + " length")
        if length < 0:
            raise GwiError("%s: negative length %d" % (what, length))
        return ansi(self.take(length, what))

    def fixed_string(self, what):
        raw = self.take(256, what)
        if raw[255] != 0:
            raise GwiError("%s: fixed string not ended by a zero byte" % what)
        return ansi(raw.split(b"\0", 1)[0])


def inflate_exact(cur, expected, what):
    """Reads a size field and the zlib stream it counts; the stream must end
    exactly at the counted end and inflate to exactly `expected` bytes."""
    size_at = cur.pos
    size = cur.i32(what + " size")
    if size < 4:
        raise GwiError("%s: size field %d below its own 4 bytes" % (what, size))
    stream = cur.take(size - 4, what + " zlib stream")
    inflater = zlib.decompressobj()
    try:
        out = inflater.decompress(stream)
        out += inflater.flush()
    except zlib.error as exc:
        raise GwiError("%s: zlib stream at offset %d: %s" % (what, size_at + 4, exc))
    if not inflater.eof:
        raise GwiError("%s: zlib stream does not end inside its %d counted bytes" % (what, size))
    if inflater.unused_data:
        raise GwiError("%s: %d bytes after the zlib stream inside the counted size"
                       % (what, len(inflater.unused_data)))
    if len(out) != expected:
        raise GwiError("%s: inflates to %d bytes, expected %d" % (what, len(out), expected))
    return out


def check_size(w, h, what):
    if w < 0 or h < 0 or w * h > 1 << 28:
        raise GwiError("%s: absurd size %d x %d" % (what, w, h))


def bitmap_data(cur, mode, what):
    """Width, height and pixels; pixels come back as top-down rows of
    W x 3 bytes (blue, green, red), without padding, whatever the mode."""
    w = cur.i32(what + " width")
    h = cur.i32(what + " height")
    check_size(w, h, what)
    row = w * 3
    if mode == 0:
        pixels = cur.take(row * h, what + " raw rows")
    elif mode == 1:
        padded = (row + 3) // 4 * 4
        data = inflate_exact(cur, padded * h, what)
        pixels = b"".join(data[(h - 1 - y) * padded:(h - 1 - y) * padded + row] for y in range(h))
    else:
        raise GwiError("%s: compression mode %d" % (what, mode))
    return {"width": w, "height": h, "mode": mode, "pixels": pixels}


def bitmap_record(cur, what):
    mode = cur.u8(what + " mode")
    bmp = bitmap_data(cur, mode, what)
    bmp["transparent"] = cur.flag(what + " transparent flag")
    bmp["transparent_color"] = cur.unpack("I", what + " transparent colour")
    return bmp


def mask_record(cur, what):
    mode = cur.u8(what + " mode")
    w = cur.i32(what + " width")
    h = cur.i32(what + " height")
    check_size(w, h, what)
    if mode == 0:
        values = cur.take(w * h, what + " raw rows")
    elif mode == 1:
        values = inflate_exact(cur, w * h, what)
    else:
        raise GwiError("%s: compression mode %d" % (what, mode))
    return {"width": w, "height": h, "mode": mode, "values": values}


TEXT_FIXED = [  # fields between the font name and the pattern path, in order
    ("size", "H"), ("font_type", "H"), ("color", "I"), ("align", "H"),
    ("spacing_x", "h"), ("style", "B"), ("angle", "h"), ("spacing_y", "h"),
    ("antialias", "B"), ("border", "B"), ("opacity", "i"), ("shadow", "B"),
    ("shadow_color", "I"), ("shadow_dx", "i"), ("shadow_dy", "i"),
    ("shadow_opacity", "i"), ("shadow_blur", "i"), ("shadow_style", "B"),
    ("border_color", "I"), ("blur", "i"), ("invert", "B"), ("txt3d", "B"),
    ("use_brush", "B"),
]
assert struct.calcsize("<" + "".join(f for _, f in TEXT_FIXED)) == 56


def text_record(cur, what):
    text = {"initialized": cur.u8(what + " initialized")}
    text["font"] = cur.counted_string(what + " font")
    for name, fmt in TEXT_FIXED:
        text[name] = cur.unpack(fmt, what + " " + name)
    text["brush"] = cur.counted_string(what + " pattern path")
    count = cur.i32(what + " line count")
    text["lines"] = [cur.counted_string("%s line %d" % (what, i)) for i in range(max(count, 0))]
    text["reserved1"] = cur.i32(what + " reserved 1")
    text["reserved2"] = cur.i32(what + " reserved 2")
    return text


def layer_record(cur, what):
    layer = {"caption": cur.counted_string(what + " caption")}
    layer["visible"] = cur.flag(what + " visible")
    layer["locked"] = cur.flag(what + " locked")
    (layer["blend"], layer["reserved1"], layer["reserved2"], layer["tag"]) = cur.unpack("iiii", what)
    layer["type"] = cur.u8(what + " type")
    (layer["color"], layer["color2"], layer["x"], layer["y"]) = cur.unpack("IIii", what)
    layer["opacity"] = cur.u8(what + " opacity")
    layer["bitmap"] = bitmap_record(cur, what + " bitmap") if cur.flag(what + " has bitmap") else None
    layer["mask"] = mask_record(cur, what + " mask") if cur.flag(what + " has mask") else None
    if cur.flag(what + " has second mask"):
        raise GwiError("%s: second mask present, no writer stores one" % what)
    adj = cur.unpack("hhhhhh4xd", what + " adjustment")
    layer["adjust"] = dict(zip(("luminosity", "reserved1", "contrast", "reserved2",
                                "saturation", "hue", "gamma"), adj))
    sh = cur.unpack("B3xIiiiIB3xi", what + " shadow")
    layer["shadow"] = dict(zip(("draw", "color", "dx", "dy", "opacity", "blur",
                                "style", "reserved"), sh))
    layer["text"] = text_record(cur, what + " text") if cur.flag(what + " has data") else None
    kind = layer["type"]
    if kind != 0 and (layer["bitmap"] is not None or layer["mask"] is not None):
        raise GwiError("%s: a %s layer stores pixels" % (what, LAYER_KINDS.get(kind, kind)))
    if kind != 1 and layer["text"] is not None:
        raise GwiError("%s: a %s layer stores a text record" % (what, LAYER_KINDS.get(kind, kind)))
    bmp, mask = layer["bitmap"], layer["mask"]
    if mask is not None and (bmp is None or (mask["width"], mask["height"]) != (bmp["width"], bmp["height"])):
        raise GwiError("%s: mask size differs from the bitmap's" % what)
    return layer


def read_gwi(data):
    cur = Cursor(data)
    if cur.take(17, "magic") != MAGIC:
        raise GwiError("not a layered image file")
    doc = {"version": cur.u8("version")}
    if doc["version"] not in (1, 2, 3):
        raise GwiError("version %d" % doc["version"])
    (doc["width"], doc["height"], doc["dpi_x1000"], doc["dpi_y1000"]) = cur.unpack("iiii", "header")
    doc["comment"] = cur.fixed_string("comment")
    doc["color_count"] = cur.i32("colour count")

    start = cur.pos
    block = cur.i32("thumbnail block size")
    if cur.take(9, "thumbnail tag") != THUMB_TAG:
        raise GwiError("thumbnail tag missing")
    mode = cur.i32("thumbnail mode")
    doc["thumbnail"] = bitmap_data(cur, mode, "thumbnail")
    if cur.pos - start != block:
        raise GwiError("thumbnail block size %d, block holds %d bytes" % (block, cur.pos - start))

    count = cur.i32("layer count")
    if count < 0:
        raise GwiError("negative layer count %d" % count)
    doc["preview"] = None
    if count >= 2 and doc["version"] >= 2:
        doc["preview"] = layer_record(cur, "preview")
    doc["layers"] = [layer_record(cur, "layer %d" % i) for i in range(count)]
    if cur.pos != len(data):
        raise GwiError("%d bytes after the last layer record" % (len(data) - cur.pos))
    return doc


def fitted_thumbnail_size(w, h, size=THUMB_SIZE):
    if w == 0 or h == 0:
        return w, h
    d = max(w / size, h / size)
    return min(size, round(w / d)), min(size, round(h / d))  # round: halves to even


def digest(raw):
    return hashlib.sha256(raw).hexdigest()


class Comparison:
    def __init__(self, name):
        self.name = name
        self.faults = []

    def same(self, what, got, want):
        if got != want:
            self.faults.append("%s: %s: read %r, writer says %r" % (self.name, what, got, want))


def compare_layer(cmp, what, got, want, mode):
    for key in ("caption", "visible", "locked", "blend", "reserved1", "reserved2", "tag",
                "type", "color", "color2", "x", "y", "opacity"):
        cmp.same("%s %s" % (what, key), got[key], want[key])
    for key, value in want["adjust"].items():
        cmp.same("%s adjustment %s" % (what, key), got["adjust"][key], value)
    for key, value in want["shadow"].items():
        cmp.same("%s shadow %s" % (what, key), got["shadow"][key], value)
    for part, store in (("bitmap", "pixels"), ("mask", "values")):
        g, w = got[part], want[part]
        if (g is None) != (w is None):
            cmp.same("%s has %s" % (what, part), g is not None, w is not None)
            continue
        if g is None:
            continue
        cmp.same("%s %s mode" % (what, part), g["mode"], mode)
        cmp.same("%s %s size" % (what, part), (g["width"], g["height"]), (w["width"], w["height"]))
        cmp.same("%s %s digest" % (what, part), digest(g[store]), w["digest"])
        if part == "bitmap":
            cmp.same("%s bitmap transparent" % what, g["transparent"], w["transparent"])
            cmp.same("%s bitmap transparent colour" % what, g["transparent_color"], w["transparent_color"])
    g, w = got["text"], want["text"]
    cmp.same("%s has text" % what, g is not None, w is not None)
    if g is not None and w is not None:
        for key, value in w.items():
            cmp.same("%s text %s" % (what, key), g[key], value)


def compare(name, doc, want):
    cmp = Comparison(name)
    mode = 1 if want["compressed"] else 0
    for key in ("version", "width", "height", "dpi_x1000", "dpi_y1000", "comment", "color_count"):
        cmp.same(key, doc[key], want[key])
    thumb = doc["thumbnail"]
    cmp.same("thumbnail mode", thumb["mode"], mode)
    cmp.same("thumbnail size", (thumb["width"], thumb["height"]),
             fitted_thumbnail_size(doc["width"], doc["height"]))
    cmp.same("layer count", len(doc["layers"]), len(want["layers"]))
    want_preview = len(want["layers"]) >= 2 and want["version"] >= 2
    cmp.same("has preview", doc["preview"] is not None, want_preview)
    if doc["preview"] is not None and want_preview:
        p = doc["preview"]
        for key, value in (("caption", "Preview"), ("visible", True), ("locked", False), ("blend", 0),
                           ("type", 0), ("color", 0xFFFFFF), ("opacity", 100), ("mask", None),
                           ("text", None), ("x", 0), ("y", 0)):
            cmp.same("preview " + key, p[key], value)
        cmp.same("preview shadow", p["shadow"], NEW_LAYER_SHADOW)
        cmp.same("preview adjustment", p["adjust"], NEW_LAYER_ADJUST)
        if p["bitmap"] is None:
            cmp.same("preview has bitmap", False, True)
        else:
            cmp.same("preview bitmap mode", p["bitmap"]["mode"], mode)
            cmp.same("preview size", (p["bitmap"]["width"], p["bitmap"]["height"]),
                     (want["width"], want["height"]))
            cmp.same("preview digest", digest(p["bitmap"]["pixels"]), want["composite_digest"])
    for i, (got, w) in enumerate(zip(doc["layers"], want["layers"])):
        compare_layer(cmp, "layer %d" % i, got, w, mode)
    return cmp.faults


NEW_LAYER_SHADOW = {"draw": 0, "color": 0, "dx": 7, "dy": 7, "opacity": 80, "blur": 7,
                    "style": 0, "reserved": 0}
NEW_LAYER_ADJUST = {"luminosity": 0, "reserved1": 0, "contrast": 0, "reserved2": 0,
                    "saturation": 0, "hue": 0, "gamma": 1.0}


def self_check(name, data, doc, want):
    """The checker must be able to fail: a cut file must be refused, and a
    changed expectation must be reported."""
    faults = []
    for cut in (len(data) - 1, len(data) // 2, 300):
        try:
            read_gwi(data[:cut])
            faults.append("%s: file cut to %d bytes was read without complaint" % (name, cut))
        except GwiError:
            pass
    altered = json.loads(json.dumps(want))
    altered["layers"][-1]["caption"] += "?"
    if not compare(name, doc, altered):
        faults.append("%s: a changed caption went unnoticed" % name)
    return faults


def check_folder(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".gwi"))
    faults = []
    if not names:
        faults.append("no .gwi file in " + folder)
    for name in names:
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            data = f.read()
        try:
            with open(path[:-4] + ".json", encoding="utf-8") as f:
                want = json.load(f)
        except OSError as exc:
            faults.append("%s: no expectations: %s" % (name, exc))
            continue
        try:
            doc = read_gwi(data)
        except GwiError as exc:
            faults.append("%s: %s" % (name, exc))
            continue
        faults += compare(name, doc, want)
        faults += self_check(name, data, doc, want)
        print("%s: %d layers, %d bytes read" % (name, len(doc["layers"]), len(data)))
    for fault in faults:
        print("FAULT " + fault)
    return 1 if faults else 0


def dump(path):
    with open(path, "rb") as f:
        doc = read_gwi(f.read())

    def short(value):
        if isinstance(value, bytes):
            return "<%d bytes, sha256 %s>" % (len(value), digest(value)[:16])
        if isinstance(value, dict):
            return {k: short(v) for k, v in value.items()}
        if isinstance(value, list):
            return [short(v) for v in value]
        return value
    json.dump(short(doc), sys.stdout, indent=1)
    print()
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--dump":
        sys.exit(dump(sys.argv[2]))
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(check_folder(sys.argv[1]))
