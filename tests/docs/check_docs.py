#!/usr/bin/env python3
"""Checks the project's prose: README.md and every Markdown file of docs/.

- no line of README.md is longer than 1,000 characters (a README is read, not scrolled);
- every relative link or image of README.md and docs/*.md points at a file that exists, and
  a link to a heading of a page (#anchor) names a heading that page has.

    check_docs.py ROOT          exit status 1 and one line per fault
    check_docs.py --self-test   shows that each check can fail
"""

import os
import re
import sys
import tempfile

MAX_README_LINE = 1000
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*```")


def anchor(heading):
    """The anchor a Markdown renderer gives a heading: lower case, punctuation dropped,
    spaces turned into hyphens."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def prose_lines(text):
    """The lines outside fenced code blocks, with their numbers."""
    inside = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, line


def headings(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return {anchor(line.lstrip("#")) for _, line in prose_lines(text) if line.startswith("#")}


def check_page(root, path, faults):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    rel = os.path.relpath(path, root)
    for number, line in prose_lines(text):
        for target in LINK.findall(line):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # http:, mailto: ...
                continue
            file_part, _, fragment = target.partition("#")
            dest = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.exists(dest):
                faults.append("%s:%d: link to %s: no such file" % (rel, number, target))
                continue
            if fragment and dest.endswith(".md") and fragment not in headings(dest):
                faults.append("%s:%d: link to %s: no such heading" % (rel, number, target))


def check(root):
    faults = []
    readme = os.path.join(root, "README.md")
    if not os.path.exists(readme):
        return ["README.md is missing"]
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            length = len(line.rstrip("\n"))
            if length > MAX_README_LINE:
                faults.append("README.md:%d: %d characters, more than %d" % (number, length, MAX_README_LINE))
    pages = [readme]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        pages += sorted(os.path.join(docs, n) for n in os.listdir(docs) if n.endswith(".md"))
    for page in pages:
        check_page(root, page, faults)
    return faults


def self_test():
    """A tree with one fault of each kind must give exactly those faults."""
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "guide.md"), "w", encoding="utf-8") as f:
            f.write("# Guide\n\n## Batch processing\n\n```\n[not a link](nowhere.md)\n```\n")
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
            f.write("x" * (MAX_README_LINE + 1) + "\n")
            f.write("[ok](docs/guide.md#batch-processing) [gone](docs/missing.md)\n")
            f.write("![shot](docs/shot.png) [bad anchor](docs/guide.md#nothing)\n")
        got = check(root)
    wanted = ["README.md:1: 1001 characters", "docs/missing.md: no such file", "docs/shot.png: no such file",
              "docs/guide.md#nothing: no such heading"]
    missed = [w for w in wanted if not any(w in g for g in got)]
    extra = len(got) - len(wanted)
    for w in missed:
        print("self-test: fault not found: " + w)
    if extra:
        print("self-test: %d unexpected faults: %s" % (extra, got))
    return 1 if missed or extra else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    found = check(sys.argv[1])
    for fault in found:
        print(fault)
    sys.exit(1 if found else 0)
