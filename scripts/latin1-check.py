#!/usr/bin/env python3
"""A literal given to QLatin1String, QLatin1StringView or QLatin1Char, or
made one by the _L1 suffix, is ASCII: the source is UTF-8, and Latin-1 reads
each byte of a Chinese word as a character of its own, so
`QLatin1String("查询")` never equals the word it looks like.  Raw strings
(R"(…)") are read as the others.  Prints every such literal with file and
line and fails when there is one (QStringLiteral, u"…" or u"…"_s hold any
text)."""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path.cwd()
# a string literal, plain or raw (R"delimiter(…)delimiter", over lines too), with any prefix
STRING = r'(?:u8|u|U|L)?(?:R"(?P<d{n}>[^()\\\s"]{{0,16}})\((?:.|\n)*?\)(?P=d{n})"|"(?:[^"\\\n]|\\.)*")'
CHAR = r"'(?:[^'\\\n]|\\.)*'"
# the call or a variable made so, and its first literal (adjacent pieces too) or character
CALL = re.compile(r'\bQLatin1(?:String|StringView|Char)\s*(?:\w+\s*)?[({]\s*((?:' + STRING.format(n=1)
                  + r'\s*)+|' + CHAR + ')')
# a literal the _L1 suffix makes Latin-1
SUFFIXED = re.compile(r'(' + STRING.format(n=2) + '|' + CHAR + r')_L1\b')


def main():
    files = subprocess.run(['git', 'ls-files', '*.cpp', '*.h'], cwd=ROOT, capture_output=True, text=True,
                           check=True).stdout.split()
    found = 0
    for name in files:
        path = ROOT / name
        if not path.is_file():
            continue
        text = path.read_text(encoding='utf-8', errors='replace')
        for match in [*CALL.finditer(text), *SUFFIXED.finditer(text)]:
            if any(ord(c) > 127 for c in match.group(1)):
                line = text.count('\n', 0, match.start()) + 1
                print(f'{name}:{line}: a non-ASCII literal read as Latin-1: {match.group(0).strip()}')
                found += 1
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
