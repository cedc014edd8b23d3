#!/bin/sh
# Forms hold no statement (docs/architecture.md, "Rules live in services"): a
# form or widget asks a service of its folder, or hands a list statement the
# service declares to its grid or its family's reader.  A form file is an
# `Unt*.cpp` or `Unt*.h`, or a .cpp or .h that (or whose header or source
# beside it) declares a class derived from a widget or a form base.  The check reads what such a file calls, not how
# it is named; a form file fails, named with file and line, when it
#   - runs a statement: `exec(` with statement text or on a database or
#     query (a dialog's or a menu's exec() is not one), or names QSqlDatabase
#     beyond passing the connection on;
#   - names QSqlQuery (a variable, a pointer or a temporary) or
#     QSqlQueryModel, or calls RunCached, OpenQuery or ExecBound;
#   - holds statement text: a string literal that starts with select,
#     update, insert, delete or with, also when the literal is split into
#     pieces (adjacent literals, or literals joined by `+`);
#   - writes edited cells itself (SaveCellChanges and any other *CellChanges
#     writer of core/CellChanges.h);
#   - reads a statement from a file: names a `.sql` file, or names a file
#     beside it that holds statement text.
# What it still cannot see, and why: a statement the form gets from a file
# that is no form (a helper header or source of its folder that declares no
# widget: that is where services live, and the check cannot tell a service
# from a form's helper); statement text built from pieces it does not read
# as one (a piece in a variable, a macro, QString::arg of words); an exec
# on a receiver whose name does not say it is a database or query
# (`rows.exec()` on a query named rows), since it reads names, not types;
# and a statement passed in by the form's caller.
set -eu
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'EOF'
import os, re, subprocess, sys

# a class derived from a widget or a form base (the pattern layer-check.sh
# reads too)
WIDGET = re.compile(open('scripts/form-class.ere', encoding='utf-8').read().strip())
SKIP = re.compile(r'^(tests|bench|platform|db|core|app)/')
# statement text: its first word, after an opening parenthesis at most
STATEMENT = re.compile(r'^\s*\(?\s*(select|update|insert|delete|with)\b', re.I)

# What a form may not call, each with the reason printed.
CALLS = [
    (re.compile(r'\bQSqlQuery\b(?!Model)'), 'names QSqlQuery'),
    (re.compile(r'\bQSqlQueryModel\b'), 'names QSqlQueryModel'),
    (re.compile(r'\b(RunCached|OpenQuery|ExecBound)\s*\('), 'runs a statement through a reader'),
    (re.compile(r'\b[A-Za-z_]*CellChanges\s*\('), 'writes edited cells'),
    # exec on a database or a query: the receiver says so ...
    (re.compile(r'\b([A-Za-z_]*([Dd]b|[Dd]atabase|[Cc]onnection|[Qq]uery|[Ss]ql|[Ss]tatement)|q|conn)\s*(\(\s*\))?\s*(\.|->)\s*exec\s*\('),
     'runs exec on a database or a query'),
    # ... or what it is handed does (a dialog's exec() takes nothing, a menu's a point).
    (re.compile(r'\bexec\s*\(\s*(QStringLiteral|QLatin1String|QString\b|u?"|[A-Za-z_]*([Ss]ql|[Ss]tatement|[Qq]uery)\b)'),
     'runs exec on statement text'),
    (re.compile(r'QSqlDatabase\s*::\s*database\s*\([^;]*\)\s*\.\s*exec\b'), 'runs exec on a database'),
    (re.compile(r'\bQSqlDatabase\s*::\s*(addDatabase|cloneDatabase)\b'), 'opens a connection'),
    (re.compile(r'"[^"\n]*\.sql"', re.I), 'names a statement file'),
]

LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def strip_comments(text):
    """Blanks comments (keeping line breaks and string literals)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            m = LITERAL.match(text, i)
            if m:
                out.append(m.group(0)); i = m.end(); continue
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i)); i = j; continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j])); i = j; continue
        if c == "'" and i + 2 < n and text[i + 2] == "'":
            out.append(text[i:i + 3]); i += 3; continue
        out.append(c); i += 1
    return ''.join(out)


# Between two pieces of one text: nothing, `+`, or a closing QStringLiteral(
# and an opening one.
JOIN = re.compile(r'\s*(\)\s*)?(\+\s*)?((QStringLiteral|QLatin1String|QString|u)\s*\(\s*)?(u(?="))?')


def pieces(text):
    """Yields (line, joined text) for each run of string literals that
    reads as one text."""
    i = 0
    while True:
        m = LITERAL.search(text, i)
        if not m:
            return
        start, joined, end = m.start(), m.group(0)[1:-1], m.end()
        while True:
            j = JOIN.match(text, end)
            k = LITERAL.match(text, j.end())
            if not k:
                break
            joined += k.group(0)[1:-1]
            end = k.end()
        yield text.count('\n', 0, start) + 1, joined
        i = end


def statement_text(text):
    return re.sub(r'\\n|\\t', ' ', text)


def is_form(path, text):
    if os.path.basename(path).startswith('Unt'):
        return True
    if WIDGET.search(text):
        return True
    # a form's header and its source are read alike
    other = path[:-2] + '.cpp' if path.endswith('.h') else path[:-4] + '.h'
    return os.path.exists(other) and WIDGET.search(open(other, encoding='utf-8', errors='replace').read())


def beside(path, name):
    """A file beside the form that the literal names, if it holds a statement."""
    base = os.path.basename(name.replace(':/', '/'))
    if not base or '.' not in base or base.endswith(('.h', '.cpp')):
        return None
    folder = os.path.dirname(path)
    for root, _, files in os.walk(folder or '.'):
        if base in files:
            f = os.path.join(root, base)
            try:
                body = open(f, encoding='utf-8', errors='replace').read()
            except OSError:
                return None
            if re.search(r'\b(select|update|insert|delete)\b', body, re.I):
                return f
    return None


files = subprocess.run(['git', 'ls-files', '-co', '--exclude-standard', '--', '*.cpp', '*.h'],
                       capture_output=True, text=True, check=True).stdout.split()
findings = []
for path in files:
    if SKIP.match(path) or not os.path.exists(path):
        continue
    raw = open(path, encoding='utf-8', errors='replace').read()
    if not is_form(path, raw):
        continue
    text = strip_comments(raw)
    lines = text.split('\n')
    for no, line in enumerate(lines, 1):
        if line.lstrip().startswith('#include'):
            if re.search(r'<QSqlQuery(Model)?>', line):
                findings.append((path, no, 'includes QSqlQuery'))
            continue
        for rx, why in CALLS:
            if rx.search(line):
                findings.append((path, no, why))
    for no, joined in pieces(text):
        text = statement_text(joined)
        # a lone word ("update" as a name) is no statement
        if STATEMENT.match(text) and re.search(r'\s', text):
            findings.append((path, no, 'holds statement text'))
        else:
            f = beside(path, joined)
            if f:
                findings.append((path, no, 'reads its statement from ' + f))

for path, no, why in sorted(set(findings)):
    print('forms: %s:%d: a form %s' % (path, no, why))
sys.exit(1 if findings else 0)
EOF
