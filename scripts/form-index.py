#!/usr/bin/env python3
"""Writes two tables of each folder page (<folder>/README.md): "Schema steps",
every script of its sql/ with what it creates, and "Forms", every main-menu
item whose target the folder registers, with the class or routine it opens
and its caption, the header declaring it, the tables it names (its own
first) and the tests that name it.
Only the blocks between the markers are rewritten.

    scripts/form-index.py          rewrite the blocks
    scripts/form-index.py --check  fail when a block is out of date
"""
import os, re, subprocess, sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = '<!-- forms: written by scripts/form-index.py -->'
END = '<!-- end of forms -->'
SCHEMA_BEGIN = '<!-- schema: written by scripts/form-index.py -->'
SCHEMA_END = '<!-- end of schema -->'


_texts = {}


def read(path):
    if path not in _texts:
        with open(os.path.join(ROOT, path), encoding='utf-8') as f:
            _texts[path] = f.read()
    return _texts[path]


def known_tables():
    """Lower-cased table name -> name as created, from every schema script."""
    out = subprocess.run(['git', 'ls-files', '*/sql/*.sql'], cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    tables = {}
    for path in filter(None, out.split('\n')):
        for m in re.finditer(r'create\s+(?:table|view)\s+(?:if\s+not\s+exists\s+)?(\w+)', read(path), re.I):
            tables.setdefault(m.group(1).lower(), m.group(1))
    return tables


def tables_read(header, tables):
    """The tables the form's source names, and those of the services it
    includes from its own or another subsystem's folder (the forms' SQL is
    mostly there): written ones first."""
    skip = ('core/', 'widgets/', 'platform/', 'shell/')
    seen, paths, todo = set(), [], [header[:-2]]
    while todo and len(paths) < 12:
        stem = todo.pop(0)
        if stem in seen:
            continue
        seen.add(stem)
        for path in (stem + '.h', stem + '.cpp'):
            if not os.path.exists(os.path.join(ROOT, path)):
                continue
            paths.append(path)
            for inc in re.findall(r'#include "(\w+/\w+)\.h"', read(path)):
                if not inc.startswith(skip) and (stem == header[:-2] or not os.path.basename(inc).startswith('Unt')):
                    todo.append(inc)
    # a member's own table: its traits name it, or it is a stock document
    # (the family's header and line tables)
    own, written, named = [], [], []
    if re.search(r'^class\s+\w+\s*:\s*public\s+\w*(?:DocumentEntry|StockEntry)\b', read(header), re.M):
        own = [tables[w.lower()] for w in ('StoreGoodsInOut', 'StoreGoodsInOutDetail') if w.lower() in tables]
    for path in paths:
        text = read(path)
        for word in re.findall(r'\btable\s*=\s*QStringLiteral\("(\w+)"\)', text):
            name = tables.get(word.lower())
            if name and name not in own:
                own.append(name)
    for path in paths:
        text = read(path)
        for verb, word in re.findall(r'\b(from|into|update|join)\s+(\w+)', text, re.I):
            name = tables.get(word.lower())
            if not name:
                continue
            target = written if verb.lower() in ('into', 'update') else named
            if name not in target:
                target.append(name)
        # a family member names its table in its traits, not in SQL
        for word in re.findall(r'"(\w+)"', text):
            name = tables.get(word.lower())
            if name and name not in written and name not in named:
                named.insert(0, name)
    rest = written + [n for n in named if n not in written]
    return own + [n for n in rest if n not in own]


def caption_of(name, header):
    """The form's caption: the first quoted text of the comment above its
    class, else the one caption its source assigns."""
    m = re.search(r'((?:^//[^\n]*\n)+)(?:template[^\n]*\n)?class\s+' + re.escape(name) + r'\b', read(header), re.M)
    if m:
        quoted = re.search(r'"([^"]+)"', m.group(1))
        if quoted:
            return quoted.group(1)
    source = header[:-2] + '.cpp'
    if os.path.exists(os.path.join(ROOT, source)):
        found = set(re.findall(r'\bcaption\s*=\s*QStringLiteral\("([^"]+)"\)', read(source)))
        if len(found) == 1:
            return found.pop()
    return ''


def sources():
    out = subprocess.run(['git', 'ls-files', '*.cpp', '*.h'], cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    return [p for p in out.split('\n') if p]


def menu_items():
    items = []
    for m in re.finditer(r'\{"([^"]+)",\s*(\d+),\s*"([^"]+)"(?:,\s*"([^"]*)")?',
                         read('shell/MenuItems.cpp')):
        items.append((m.group(1), m.group(3), m.group(4) or ''))
    return items


def registrations(files):
    """key -> (folder, opened name) for every target a library registers."""
    regs = {}
    docked = re.compile(r'registerDocked<(\w+)>\((?:QStringLiteral\()?"([^"]+)"')
    other = re.compile(r'register(?:Routine|Action|ContextRoutine|Chooser)\((?:QStringLiteral\()?"([^"]+)"\)?,'
                       r'(.{0,300}?)\}\);', re.S)
    for path in files:
        if not path.endswith('.cpp') or path.startswith(('tests/', 'bench/')):
            continue
        text = read(path)
        folder = path.split('/')[0]
        for m in docked.finditer(text):
            regs.setdefault(m.group(2), (folder, m.group(1)))
        for m in other.finditer(text):
            called = re.search(r'\b([A-Z]\w+)\s*[(<]', m.group(2))
            regs.setdefault(m.group(1), (folder, called.group(1) if called else m.group(1)))
    return regs


def declared_in(name, headers):
    pat = re.compile(r'^\s*(?:class|struct)\s+' + re.escape(name) + r'\b[^;]*$|^\s*[\w:<>&*, ]+\b'
                     + re.escape(name) + r'\s*\(', re.M)
    for path in headers:
        if pat.search(read(path)):
            return path
    return ''


_words = {}


def words(path):
    """The identifiers a file holds, read once."""
    if path not in _words:
        _words[path] = set(re.findall(r'\w+', read(path)))
    return _words[path]


def tests_naming(names, test_files):
    names = [n for n in names if n]
    # a name of word characters is a whole word of the file when it is one
    # of its identifiers; any other is searched for
    plain = [n for n in names if re.fullmatch(r'\w+', n)]
    other = [n for n in names if n not in plain]
    named = re.compile(r'\b(?:' + '|'.join(re.escape(n) for n in other) + r')\b') if other else None
    return sorted({os.path.basename(path) for path in test_files
                   if any(n in words(path) for n in plain) or (named and named.search(read(path)))})


def blocks():
    files = sources()
    headers = [p for p in files if p.endswith('.h') and not p.startswith(('tests/', 'bench/'))]
    test_files = [p for p in files if p.startswith('tests/') and p.endswith('.cpp')]
    regs = registrations(files)
    tables = known_tables()
    rows = {}
    for path, key, args in menu_items():
        if key not in regs:
            continue
        folder, name = regs[key]
        header = declared_in(name, [h for h in headers if h.startswith(folder + '/')]) \
            or declared_in(name, headers)
        tests = tests_naming([name, key], test_files)
        target = key + (' ' + args if args else '')
        read_tables = tables_read(header, tables) if header else []
        caption = caption_of(name, header) if header else ''
        rows.setdefault(folder, []).append(
            '| %s | `%s` | `%s`%s | %s | %s | %s |' % (
                path, target, name, (' "%s"' % caption) if caption else '', ('`%s`' % header) if header else '',
                ', '.join(read_tables[:5]), ', '.join(tests)))
    out = {}
    for folder, lines in rows.items():
        out[folder] = '\n'.join([BEGIN, '', '| menu | target | opens (caption) | declared in | tables | tests |',
                                 '|---|---|---|---|---|---|'] + lines + ['', END])
    return out


def schema_blocks():
    """Per folder: each schema script with the tables, views and functions it
    creates or alters."""
    out = subprocess.run(['git', 'ls-files', '*/sql/*.sql'], cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    rows = {}
    for path in sorted(filter(None, out.split('\n'))):
        text = read(path)
        made = []
        for kind, name in re.findall(
                r'create\s+(?:or\s+replace\s+)?(table|view|function|procedure)\s+(?:if\s+not\s+exists\s+)?(\w+)',
                text, re.I):
            label = name + ('()' if kind.lower() in ('function', 'procedure') else '')
            if label not in made:
                made.append(label)
        for name in re.findall(r'alter\s+table\s+(?:if\s+exists\s+)?(?:only\s+)?(\w+)', text, re.I):
            label = name + ' (altered)'
            if name not in made and label not in made:
                made.append(label)
        indexes = re.findall(r'create\s+(?:unique\s+)?index\s+(?:concurrently\s+)?(?:if\s+not\s+exists\s+)?(\w+)',
                             text, re.I)
        if indexes:
            made.append('indexes ' + ', '.join(indexes))
        if re.search(r'\binsert\s+into\b', text, re.I):
            made.append('rows')
        rows.setdefault(path.split('/')[0], []).append(
            '| `%s` | %s |' % (os.path.basename(path), ', '.join(made)))
    return {folder: '\n'.join([SCHEMA_BEGIN, '', '| script | creates or changes |', '|---|---|'] + lines + ['', SCHEMA_END])
            for folder, lines in rows.items()}


def replace_block(text, begin, end, block, title):
    if begin in text and end in text:
        return text[:text.index(begin)] + block + text[text.index(end) + len(end):]
    return text.rstrip('\n') + '\n\n## ' + title + '\n\n' + block + '\n'


def main():
    check = '--check' in sys.argv
    stale = []
    pages = {}
    for folder, block in blocks().items():
        pages.setdefault(folder, []).append((BEGIN, END, block, 'Forms'))
    for folder, block in schema_blocks().items():
        pages.setdefault(folder, []).insert(0, (SCHEMA_BEGIN, SCHEMA_END, block, 'Schema steps'))
    for folder, parts in sorted(pages.items()):
        page = os.path.join(ROOT, folder, 'README.md')
        text = open(page, encoding='utf-8').read() if os.path.exists(page) else '# %s/\n' % folder
        new = text
        for begin, end, block, title in parts:
            new = replace_block(new, begin, end, block, title)
        if new != text:
            stale.append(folder)
            if not check:
                open(page, 'w', encoding='utf-8').write(new)
    if check and stale:
        print('form index out of date in: ' + ', '.join(stale) + ' (run scripts/form-index.py)')
        return 1
    return 0


sys.exit(main())
