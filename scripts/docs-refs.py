#!/usr/bin/env python3
"""The folder pages' references stay true: each cited script number
(`sql/NNNN`, or `<folder>/sql/NNNN`) names a script of that folder, and each
CamelCase name a page quotes in backticks (a class, routine, table or column)
still occurs in the code or its SQL.  Names that are not ours go in NOT_CODE;
a name followed by "*" (a column prefix) or after "…" (a suffix) is skipped."""
import os
import re
import subprocess
import sys

NOT_CODE = {"WALSync", "WALWrite", "ImageMagick", "OdrProbe"}

os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
files = subprocess.run(["git", "ls-files"], capture_output=True, text=True, check=True).stdout.split()
words = set()
for f in files:
    if re.search(r"\.(cpp|h|sql|rmf|py|sh|cmake)$|CMakeLists\.txt$", f):
        with open(f, encoding="utf-8", errors="replace") as text:
            words.update(w.lower() for w in re.findall(r"[A-Za-z_]\w*", text.read()))

problems = []
for page in (f for f in files if f.endswith("/README.md")):
    folder = os.path.dirname(page)
    with open(page, encoding="utf-8") as text:
        body = text.read()
    for m in re.finditer(r"(?:\b(\w+)/)?sql/(\d{4})(?!\d)", body):
        owner = m.group(1) if m.group(1) and os.path.isdir(os.path.join(m.group(1), "sql")) else folder
        if not any(f.startswith(f"{owner}/sql/{m.group(2)}_") for f in files):
            problems.append(f"{page}: {m.group(0)} names no script of {owner}/sql")
    for quoted in re.finditer(r"`([^`\n]+)`", body):
        for name in re.finditer(r"(?<![\w…])([A-Z]\w*[a-z]\w*)(?![\w*])", quoted.group(1)):
            token = name.group(1)
            if re.search(r"[A-Z].*[A-Z]", token) and token not in NOT_CODE and token.lower() not in words:
                problems.append(f"{page}: `{token}` occurs nowhere in the code")

for p in problems:
    print("docs:", p)
sys.exit(1 if problems else 0)
