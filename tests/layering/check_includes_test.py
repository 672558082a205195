#!/usr/bin/env python3
"""The layering check on small trees: it must name each back-arrow and widget include."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402


def tree(files):
    """A temporary src folder holding the given {path: text} files."""
    root = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(root.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


class CheckIncludes(unittest.TestCase):
    def problems(self, files, widgets=frozenset({"QWidget", "QDialog", "QApplication"})):
        with tree(files) as src:
            return check_includes.check(src, set(widgets))

    def test_downward_includes_pass(self):
        self.assertEqual(self.problems({
            "pixel/Blur.cpp": '#include "pixel/Blur.h"\n#include "platform/Types.h"\n#include <QImage>\n',
            "view/View.cpp": '#include "files/Io.h"\n#include "controls/Spin.h"\n'
                             '#include "document/Stack.h"\n#include <QWidget>\n',
            "tools/Brush.cpp": '#include "view/View.h"\n',
            "dialogs/text/Text.cpp": '#include "view/View.h"\n#include "files/Io.h"\n',
            "extensions/Host.cpp": '#include "view/View.h"\n#include "dialogs/text/Text.h"\n',
            "shell/Main.cpp": '#include "view/View.h"\n#include "extensions/X.h"\n',
            "extensions/Load.cpp": '#include "langpack/LangPackGetter.h"\n',
            "app/Main.cpp": '#include "shell/Main.h"\n',
        }), [])

    def test_each_back_arrow_is_named_with_file_and_line(self):
        cases = [
            ("document/Layer.cpp", '#include "files/Io.h"\n', "files"),
            ("document/Layer.cpp", '#include "view/View.h"\n', "view"),
            ("pixel/Blur.cpp", '#include "document/Stack.h"\n', "document"),
            ("platform/Types.h", '#include "pixel/Blur.h"\n', "pixel"),
            ("controls/Spin.cpp", '#include "files/Io.h"\n', "files"),
            ("files/Io.cpp", '#include "tools/Brush.h"\n', "tools"),
            ("tools/Brush.cpp", '#include "dialogs/filters/Blur.h"\n', "dialogs/filters"),
            ("dialogs/filters/Blur.cpp", '#include "dialogs/geometry/Size.h"\n', "dialogs/geometry"),
            ("controls/Spin.cpp", '#include "view/View.h"\n', "view"),
            ("files/Io.cpp", '#include "view/View.h"\n', "view"),
            ("view/View.cpp", '#include "tools/Brush.h"\n', "tools"),
            ("view/View.cpp", '#include "dialogs/text/Text.h"\n', "dialogs/text"),
            ("view/View.cpp", '#include "shell/Main.h"\n', "shell"),
            ("shell/Main.cpp", '#include "app/Start.h"\n', "app"),
        ]
        for path, text, other in cases:
            with self.subTest(path=path, other=other):
                found = self.problems({path: "// first line\n\n" + text})
                self.assertEqual(len(found), 1)
                self.assertTrue(found[0].startswith(f"{path}:3: "), found[0])
                self.assertIn(f"from {other},", found[0])

    def test_relative_includes_are_resolved(self):
        found = self.problems({"pixel/Blur.cpp": '#include "../shell/Main.h"\n'})
        self.assertEqual(len(found), 1)
        self.assertIn("from shell,", found[0])

    def test_widget_headers_only_above_document(self):
        cases = [
            ("platform/Screen.cpp", "<QApplication>", True),
            ("pixel/Blur.cpp", "<QWidget>", True),
            ("document/Stack.cpp", "<QtWidgets/QDialog>", True),
            ("document/Stack.h", "<QtWidgets>", True),
            ("document/Stack.cpp", "<QImage>", False),
            ("view/View.cpp", "<QWidget>", False),
            ("controls/Spin.cpp", "<QDialog>", False),
        ]
        for path, header, refused in cases:
            with self.subTest(path=path, header=header):
                found = self.problems({path: f"#include {header}\n"})
                self.assertEqual(len(found), 1 if refused else 0, found)
                if refused:
                    self.assertTrue(found[0].startswith(f"{path}:1: "), found[0])

    def test_unknown_folder_is_reported(self):
        found = self.problems({"gadgets/Thing.cpp": "int X;\n"})
        self.assertEqual(found, ["gadgets/Thing.cpp:1: folder not in the table of layers"])

    def test_exit_status(self):
        with tree({"pixel/Blur.cpp": '#include "shell/Main.h"\n'}) as src:
            self.assertEqual(check_includes.main([src]), 1)
        with tree({"shell/Main.cpp": '#include "pixel/Blur.h"\n'}) as src:
            self.assertEqual(check_includes.main([src]), 0)


if __name__ == "__main__":
    unittest.main()
