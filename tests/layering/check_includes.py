#!/usr/bin/env python3
"""Checks that the folders of src include one another only downwards.

Each folder under src is one layer; a file may include from its own folder and from the
folders its layer lists below, nothing else. A folder nested in another (dialogs/text)
is a layer of its own. Platform, pixel and document code also never includes a Qt
Widgets header: they know nothing of windows.

Usage: check_includes.py SRC_DIR [--qt-widgets-dir DIR]
DIR is the QtWidgets header folder; every header in it counts as a widget header. Prints
one line per offending include, "file:line: message", and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

# What each layer may include besides itself. Upwards: platform, pixel, document,
# controls; then the command records and their runner; then files; then the batch run
# (which reads and writes files through the records); then the view; then tools and the dialogs; then
# the table of command dialogs over the dialogs; then extensions; then the image explorer; then shell,
# then app. The plug-in host sits beside the batch run, under the extensions. The language pack's getter header is shared by the packs and the
# loader and includes nothing of the program.
BASE = ["platform", "pixel", "document", "controls"]
ALLOWED = {
    "platform": [],
    "langpack": [],
    "pixel": ["platform"],
    "document": ["platform", "pixel"],
    "controls": ["platform", "pixel", "document"],
    "commands": BASE,
    "files": BASE,
    "batch": BASE + ["files", "commands"],
    "plugins": BASE + ["files", "commands"],
    "view": BASE + ["files"],
    # The text store, over the library texts it lists.
    "texts": BASE + ["files"],
    "tools": BASE + ["files", "view"],
    "dialogs/filters": BASE + ["texts", "files", "view", "commands"],
    "dialogs/geometry": BASE + ["texts", "files", "view", "commands"],
    "dialogs/text": BASE + ["texts", "files", "view", "commands"],
    "dialogs/selection": BASE + ["texts", "files", "view", "commands"],
    "dialogs/files": BASE + ["texts", "files", "view", "commands"],
    "dialogs/document": BASE + ["texts", "files", "view", "commands", "dialogs/geometry"],
    "dialogs/batch": BASE + ["files", "commands", "batch", "view", "texts", "dialogs/filters", "dialogs/text"],
    # The table of command dialogs, over every dialog folder.
    "dialogs": BASE + ["texts", "files", "view", "commands", "dialogs/filters", "dialogs/geometry", "dialogs/text",
                       "dialogs/selection", "dialogs/files", "dialogs/document"],
    "extensions": BASE + ["texts", "files", "commands", "batch", "plugins", "view", "tools", "dialogs/filters", "dialogs/geometry",
                          "dialogs/text", "dialogs/selection", "langpack"],
    "explorer": BASE + ["texts", "files", "commands", "batch", "plugins", "view", "tools", "dialogs/filters", "dialogs/geometry",
                        "dialogs/text", "dialogs/selection", "dialogs/files", "dialogs/document", "dialogs/batch", "extensions"],
    "shell": BASE + ["texts", "files", "commands", "batch", "plugins", "view", "tools", "dialogs/filters", "dialogs/geometry",
                     "dialogs/text", "dialogs/selection", "dialogs/files", "dialogs/document", "dialogs/batch", "dialogs", "extensions", "explorer"],
    # The companion programs, each a library of its own over what the program's files,
    # view, plug-in host and text store offer; nothing depends on them but their entry points.
    "companions/scan": BASE + ["texts", "files", "view", "plugins", "extensions"],
    "companions/bridge": BASE + ["texts", "files", "commands", "plugins", "view", "extensions"],
    "app": BASE + ["texts", "files", "commands", "batch", "plugins", "view", "tools", "dialogs/filters", "dialogs/geometry",
                   "dialogs/text", "dialogs/selection", "dialogs/files", "dialogs/document", "dialogs/batch", "dialogs", "extensions", "explorer", "shell",
                   "langpack", "companions/scan", "companions/bridge"],
}

# The layers that must stay free of widgets.
NO_WIDGETS = {"platform", "pixel", "document"}
# Widget headers known without the QtWidgets folder at hand.
WIDGET_HEADERS = {"QWidget", "QDialog", "QApplication", "QMainWindow", "QLabel",
                  "QPushButton", "QMenu", "QMessageBox", "QLayout", "QBoxLayout"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """The layer of a path relative to src (a folder or a file in it), or None."""
    parts = path.replace(os.sep, "/").split("/")
    for depth in (2, 1):
        if len(parts) >= depth and "/".join(parts[:depth]) in ALLOWED:
            return "/".join(parts[:depth])
    return None


def check(src, widget_headers):
    problems = []
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            own = layer_of(os.path.dirname(rel))
            if own is None:
                problems.append(f"{rel}:1: folder not in the table of layers")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == "<":
                        header = target.split("/")[-1]
                        if own in NO_WIDGETS and (target.startswith("QtWidgets")
                                                  or header in widget_headers):
                            problems.append(f"{rel}:{number}: {own} includes the widget "
                                            f"header <{target}>")
                        continue
                    if "/" not in target:
                        continue  # a file of the same folder
                    if target.startswith("."):
                        target = os.path.normpath(os.path.join(os.path.dirname(rel), target))
                    other = layer_of(os.path.dirname(target))
                    if other is None or other == own:
                        continue
                    if other not in ALLOWED[own]:
                        problems.append(f'{rel}:{number}: {own} includes "{target}" '
                                        f"from {other}, which is not below it")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src")
    parser.add_argument("--qt-widgets-dir")
    args = parser.parse_args(argv)
    headers = set(WIDGET_HEADERS)
    if args.qt_widgets_dir:
        names = [n for n in os.listdir(args.qt_widgets_dir) if not n.endswith(".h")]
        if not names:
            print(f"{args.qt_widgets_dir}: no Qt Widgets headers found", file=sys.stderr)
            return 2
        headers.update(names)
    if not os.path.isdir(args.src):
        print(f"{args.src}: no such folder", file=sys.stderr)
        return 2
    problems = check(args.src, headers)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
