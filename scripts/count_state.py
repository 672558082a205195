#!/usr/bin/env python3
"""Weighs the main window and the global state: the member functions and fields declared in
TMainForm (src/shell/Main.h), and the variables defined at namespace scope in src that are
not constant (the form pointers among them). Needs Universal Ctags. Run from the repository;
-v lists the variables."""
import collections, json, re, subprocess, sys, os

def tags(paths):
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+KSZsSptn", "--c++-kinds=+pl", "--extras=-q",
                          "--language-force=c++", "-f", "-"] + paths, capture_output=True, text=True, check=True).stdout
    return [json.loads(l) for l in out.splitlines() if l.startswith("{")]

def main_form():
    kinds = collections.Counter(t["kind"] for t in tags(["src/shell/Main.h"]) if t.get("scope") == "TMainForm")
    return kinds["prototype"] + kinds["function"] + kinds["signal"] + kinds["slot"], kinds["member"]

def globals_():
    files = [os.path.join(d, f) for d, _, fs in os.walk("src") for f in fs if f.endswith((".cpp", ".h"))]
    found = []
    for t in tags(sorted(files)):
        if t["kind"] != "variable": continue
        scope_kind = t.get("scopeKind")
        if scope_kind not in (None, "namespace"): continue
        pattern = t.get("pattern", "")[2:-2]
        decl = pattern.split("=")[0].split("{")[0]
        # Constant: declared const or constexpr, or a constant pointer (a pointer to constant
        # data is counted as constant).
        if "constexpr" in decl or re.search(r"\*\s*const\b", decl) or \
           re.match(r"\s*(static\s+|inline\s+)*const\b", decl) or \
           re.match(r"\s*(static\s+)?(inline\s+)?[\w:<>,\s]*\bconst\b[^*&]*\b" + re.escape(t["name"]) + r"\b", decl):
            continue
        found.append((t["path"], t["line"], t["name"], pattern.strip()))
    return found

if __name__ == "__main__":
    methods, fields = main_form()
    g = globals_()
    forms = [x for x in g if re.search(r"\bT\w*(Form|Dlg|Dialog)\w*\s*\*", x[3])]
    print(f"TMainForm: {methods} methods, {fields} fields")
    print(f"namespace-scope non-const variables in src: {len(g)} (form pointers: {len(forms)})")
    if "-v" in sys.argv:
        for p, l, n, pat in g: print(f"{p}:{l}: {pat}")
