#!/usr/bin/env python3
"""Finds every save that writes one row of a table by its key outside the
declared record families.

Lists the statements of the program (every .cpp outside core/, tests/ and
bench/) that update a table where its key equals one value (`update [only]
T set ... where K = ?`, a named value, `$1`, `in (?)` of one value, a row
picked by a subquery), that insert a row or update it by its key (`insert
into T … on conflict (K) do update`), and every call of the shared cell
writer (SaveCellChanges) by its table name.  A table must
be a declared record family's (RecordFamilies::declare, a literal table or
the literal one of the spec or traits the declaration names), or be named in
core/README.md's table of tables saved outside the families (the documents'
own families and the exceptions, each with why).  Fails naming each save of
another table.

What it cannot see, and why: a statement whose table is not in its text
(`update %1`, a spec's or traits' table: the generic writers in core/
compare by their callers' families); a row written by a server function
(its text is SQL the check does not read: the functions are the server's
own rules); a key that is not the first condition (`where State = 1 and K
= ?`: telling a key from a state would need the tables' keys); a statement
built from pieces that do not read as one string; a .cpp not yet added to
git (it reads `git ls-files`); and whether a declared family's save really
compares a version (the stale-save test walks that).
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SKIPPED = ("core/", "tests/", "bench/")

LITERAL = re.compile(r'(?:QStringLiteral|QLatin1String|QString::fromUtf8)?\(?\s*"((?:[^"\\]|\\.)*)"\s*\)?')


def sources():
    files = subprocess.run(["git", "ls-files", "*.cpp"], cwd=ROOT, capture_output=True, text=True,
                           check=True).stdout.split()
    return [f for f in files if not f.startswith(SKIPPED)]


def strings_of(text):
    """The file's string literals joined per statement: (line, text) for each
    run of literals that are concatenated or follow each other closely."""
    runs = []
    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text):
        line = text.count("\n", 0, m.start()) + 1
        gap = text[runs[-1][2]:m.start()] if runs else ""
        # literals of one statement: only concatenation, wrapping and
        # ")" / "+" / "QStringLiteral(" between them
        if runs and re.fullmatch(r'[\s)+]*(?:QStringLiteral\(|QLatin1String\()?[\s(]*', gap):
            runs[-1] = (runs[-1][0], runs[-1][1] + m.group(1), m.end())
        else:
            runs.append((line, m.group(1), m.end()))
    return [(line, s) for line, s, _ in runs]


UPDATE = re.compile(r'\bupdate\s+(?:only\s+)?(\w+)(?:\s*\*)?(?:\s+(?:as\s+)?\w+)?\s+set\b(.*)', re.I | re.S)
ONE_VALUE = r'(?:\?|:\w+|%\d|\$\d+)'
BY_KEY = re.compile(r'\bwhere\s+(?:\w+\.)?(\w+)\s*(?:=\s*(?:' + ONE_VALUE + r'|\(\s*select\b)|in\s*\(\s*'
                    + ONE_VALUE + r'\s*\))', re.I)
UPSERT = re.compile(r'\binsert\s+into\s+(\w+)\b.*?\bon\s+conflict\s*(?:\(([^)]*)\)|on\s+constraint\s+(\w+))?'
                    r'\s*do\s+update\b', re.I | re.S)
CELL_WRITER = re.compile(r'SaveCellChanges\s*\([^,]+,\s*QStringLiteral\("(\w+)"\)')


def saves():
    found = []
    for path in sources():
        text = (ROOT / path).read_text(encoding="utf-8")
        for line, s in strings_of(text):
            u = UPSERT.search(s)
            if u:
                found.append((path, line, u.group(1), "insert … on conflict (" + (u.group(2) or u.group(3) or "")
                              + ") do update"))
            m = UPDATE.search(s)
            if not m:
                continue
            where = BY_KEY.search(m.group(2))
            # a row by its key: the first condition names one value
            if where and not re.match(r'\s*any\b', m.group(2)[where.end():]):
                found.append((path, line, m.group(1), "update … where " + where.group(1)))
        for m in CELL_WRITER.finditer(text):
            found.append((path, text.count("\n", 0, m.start()) + 1, m.group(1), "cell writer"))
    return found


def declared():
    """Tables of the declared families: literal, or the literal table of the
    spec or traits function the declaration names."""
    tables, unread = set(), []
    for path in subprocess.run(["git", "ls-files", "*.cpp"], cwd=ROOT, capture_output=True, text=True,
                               check=True).stdout.split():
        if path.startswith(("tests/", "bench/")):
            continue
        text = (ROOT / path).read_text(encoding="utf-8")
        for m in re.finditer(r'RecordFamilies::declare\(\{(.*?)\}\);', text, re.S):
            args = split_args(m.group(1))
            if len(args) < 2:
                continue
            lit = re.fullmatch(r'\s*QStringLiteral\("(\w+)"\)\s*', args[1])
            if lit:
                tables.add(lit.group(1).lower())
            else:
                unread.append((path, args[1].strip()))
    return tables, unread


def split_args(text):
    args, depth, cur = [], 0, ""
    for ch in text:
        if ch in "({[":
            depth += 1
        elif ch in ")}]":
            depth -= 1
        if ch == "," and depth == 0:
            args.append(cur)
            cur = ""
        else:
            cur += ch
    args.append(cur)
    return args


def named():
    """core/README.md's table of tables saved outside the families."""
    text = (ROOT / "core/README.md").read_text(encoding="utf-8")
    m = re.search(r"<!-- saves outside the families -->(.*?)<!-- end of saves -->", text, re.S)
    if not m:
        return {}
    out = {}
    for row in m.group(1).splitlines():
        cells = [c.strip() for c in row.strip().strip("|").split("|")]
        if len(cells) >= 2 and cells[0].startswith("`"):
            for table in re.findall(r"`(\w+)`", cells[0]):
                out[table.lower()] = cells[1]
    return out


def main():
    tables, unread = declared()
    excepted = named()
    status = 0
    listing = "--list" in sys.argv
    for path, line, table, how in saves():
        t = table.lower()
        kind = "family" if t in tables else ("named" if t in excepted else None)
        if listing:
            print(f"{path}:{line}: {table} ({how}): {kind or 'UNDECLARED'}")
        if kind is None:
            print(f"save-check: {path}:{line}: {how} of {table}: neither a declared family's table "
                  f"nor named in core/README.md (saves outside the families)")
            status = 1
    if listing:
        for path, expr in unread:
            print(f"{path}: a family declared by {expr}: its table not read here")
    return status


if __name__ == "__main__":
    sys.exit(main())
