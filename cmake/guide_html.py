#!/usr/bin/env python3
"""Writes the user guide (Markdown) as the program's help page, one HTML file that the
desktop's browser opens from ? > Information.

    guide_html.py GUIDE.md OUTPUT.htm

Needs Python-Markdown (Debian's python3-markdown). The headings get the anchors the
Markdown pages of the repository give them (lower case, punctuation dropped, spaces turned
into hyphens), so the guide's contents and its other links to its own headings work in the
page. The page is written through a temporary file.
"""

import os
import re
import sys

import markdown

STYLE = """
body { font-family: sans-serif; line-height: 1.45; max-width: 50em; margin: 1em auto; padding: 0 1em; }
code { font-family: monospace; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }
"""


def anchor(text, separator="-"):
    """The anchor of a heading, as the repository's pages have it."""
    text = re.sub(r"[^\w\- ]", "", text.strip().lower())
    return text.replace(" ", separator)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: guide_html.py GUIDE.md OUTPUT.htm")
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    first = re.search(r"^#\s+(.+)$", text, re.MULTILINE)
    title = first.group(1).strip() if first else "Glimmerwork"
    body = markdown.markdown(
        text,
        extensions=["tables", "fenced_code", "toc"],
        extension_configs={"toc": {"slugify": anchor}},
        output_format="html",
    )
    page = (
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n%s\n</body>\n</html>\n"
        % (title.replace("&", "&amp;").replace("<", "&lt;"), STYLE, body)
    )
    temporary = target + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(temporary, target)


if __name__ == "__main__":
    main()
