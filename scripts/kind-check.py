#!/usr/bin/env python3
"""A stock document kind (StoreGoodsInOut.InOutType) is named by number only
in the folder that owns it; everywhere else a kind is reached through its
roles (core/StockKindRoles.h, the StockKindRole table).  Prints every line
outside a kind's owner that names a kind, with file and line, and fails when
there is one that the exception list below does not hold.

Owners: warehouse/ owns the kinds of the enum in warehouse/StockDocument.h;
a folder owns every kind it declares with `static_cast<TStockDocType>(N)`.

What names a kind, in program code (.cpp, .h; its statement text, the
string literals outside comments) and SQL (.sql):
* a comparison of InOutType with numbers: `InOutType = 16`, `<> 2`,
  `in (16, 17)`, `not in (…)`, `between 16 and 17` (every number of the
  range), `= any('{16,17}')`, `= any(array[16, 17])`,
  `case a.InOutType when 2 then …`;
* in program code, a number given by `.arg(16)` to the placeholder that
  such a comparison holds in the statement (`InOutType = %1`), the
  placeholders taken in Qt's order (the lowest first) over the statement
  up to its `;`;
* in program code, another subsystem's kind constant (`sdSalesIssue`, …;
  the warehouse's own kinds, a floor below the subsystems, may be named by
  their constants, `sdTransfer`, never by number), a caption-and-number
  pair (`{QStringLiteral("销售出库单"), 16}`) and a list of numbers given
  to a `kinds` member (`kinds = {16, 17}`).

What is live in SQL: a landed script runs once, so its one-time statements
(inserts, updates, alters) are history, not rules.  What stays in force is a
definition: a function or procedure, a view, an index, a trigger.  Scripts
apply in subsystem order (the top-level CMakeLists.txt) and by file name
inside a folder; only the last definition of each name counts, and one that
a later script drops without defining it again counts not at all.

Not read: tests/ and bench/ (their own documents of known kinds).

What it still cannot see, and why:
* a kind number that reaches a statement as a value: bound (`InOutType =
  ?` with 16 bound), a variable or a call given to `.arg` (`.arg(kind)`),
  or a number kept elsewhere (a table, a setting): telling a kind from any
  other number would take following the values through the code;
* a comparison whose column is not spelled InOutType (a column alias, a
  function's parameter such as `p_type = 16`, a record field): the check
  reads text, not what a name stands for;
* a statement built from pieces on lines the check reads apart (`"… InOutType
  in ("` on one line and `"16)"` on the next);
* in production/ and personnel/, the numbers 0 and 1: their tables'
  InOutType (MadeInfoMaster, KaoqinInfo) uses them for their own kinds, and
  a line does not say which table it reads, so there the warehouse's kinds 0
  and 1 pass by number (every other kind does not).

SMS kinds (dx.dxlx) follow the same rule: a folder owns the numbers it
declares in a header as `constexpr int Sms…Kind = N` (registered with the
send list, masterdata/SmsSendList.h); outside its owners a number is named
by the send list's calls given a literal kind (`ShowSmsSendList(rows, 9,
…)`, `TFrmPlmsg(rows, 13, …)`, `SmsKindOf(6)`, `ReadSmsTemplate(db, 7, …)`,
`SmsQueueKindName(1)`, `RegisterSmsQueueName(10, …)`), by a constant of
another's number (`constexpr int SmsStaff = 9`) and by statement text
comparing dxlx with numbers.  A document form's line import has no number
at all (LineImport::Kind, declared by the form's owner): a number where one
is asked for does not compile.
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# (file or folder, text on the line, why[, the only numbers excused]) — a
# line listed here is no fault; with numbers, only when it names none but them.
EXCEPTIONS = [
    # another table's own InOutType, no stock kind
    ('accounts/ExpenseBalance.cpp', 'InOutType', "qtsk's own kinds (2 application, 3 reimbursement)"),
    ('accounts/sql/0006_open_settlements.sql', 'InOutType', "qtsk's own kinds"),
    ('accounts/sql/0013_figures_of_every_area.sql', 'InOutType', "qtsk's own kinds"),
    ('accounts/sql/0013_role_counts.sql', 'InOutType', "qtsk's own kinds"),
    ('production/', 'InOutType', "MadeInfoMaster's own kinds (0 production order, 1 outsourcing)", {0, 1}),
    ('personnel/', 'InoutType', "KaoqinInfo's own kinds (0 overtime, 1 leave)", {0, 1}),
    ('db/StepLookAhead.cpp', 'InOutType', "the look-ahead of landed steps lists the rows those steps "
                                          "refused, named as they were then (and MadeInfoMaster's kinds)"),
    # no kind at all
    ('customers/FollowUpService.cpp', 'QStringLiteral("<', 'dictionary lists (SBItemValue.ItemID), no kinds'),
    # partial-index predicates: a predicate cannot read StockKindRole
    ('accounts/sql/0011_partner_statistics_indexes.sql', 'InOutType in (16, 17)',
     "the introducer ranking's index; its statement names the sales kinds by their role from the "
     "program's list (StockKindList), which a planner matches to this predicate while the sales kinds "
     "are these two"),
    ('service/sql/0006_service_order_record.sql', 'InOutType = 1',
     "the service's material issues are the warehouse's other issues (sdOtherIssue), found by their "
     "order's code"),
]


def subsystem_order():
    order = []
    for line in (ROOT / 'CMakeLists.txt').read_text().splitlines():
        m = re.match(r'\s*add_subdirectory\((\w+)\)', line)
        if m:
            order.append(m.group(1))
    return order


def tracked(*patterns):
    out = subprocess.run(['git', 'ls-files', '-co', '--exclude-standard', '--', *patterns], cwd=ROOT,
                         capture_output=True, text=True, check=True).stdout
    return [p for p in out.split('\n') if p and (ROOT / p).is_file()]


def owners():
    kinds = {}        # number -> folder
    constants = {}    # constant name -> (folder, number)
    enum = (ROOT / 'warehouse/StockDocument.h').read_text()
    body = re.search(r'enum TStockDocType[^{]*\{([^}]*)\}', enum).group(1)
    for name, number in re.findall(r'(sd\w+)\s*=\s*(\d+)', body):
        kinds[int(number)] = 'warehouse'
        constants[name] = ('warehouse', int(number))
    for path in tracked('*.h'):
        for name, number in re.findall(r'(sd\w+)\s*=\s*static_cast<TStockDocType>\((\d+)\)',
                                       (ROOT / path).read_text()):
            folder = path.split('/')[0]
            if folder != 'tests':
                kinds[int(number)] = folder
                constants[name] = (folder, int(number))
    return kinds, constants


NUMBERS = r'(\d+(?:\s*,\s*\d+)*)'
SQL_KIND = [
    re.compile(r'InOutType\s*(?:=|<>|!=)\s*' + r'(\d+)', re.I),
    re.compile(r"InOutType\s*(?:=|<>|!=)\s*(?:any|all)\s*\(\s*(?:array\s*\[|'\s*\{)\s*" + NUMBERS, re.I),
    re.compile(r'InOutType\s+(?:not\s+)?in\s*\(\s*' + NUMBERS + r'\s*\)', re.I),
    re.compile(r'InOutType\s+when\s+(\d+)', re.I),
]
BETWEEN = re.compile(r'InOutType\s+(?:not\s+)?between\s+(\d+)\s+and\s+(\d+)', re.I)
CPP_KIND = [
    re.compile(r'\{\s*QStringLiteral\("[^"]*"\)\s*,\s*(\d+)\s*\}'),
    re.compile(r'\b[kK]inds\w*\s*=?\s*\{\s*' + NUMBERS + r'\s*\}'),
]


def numbers_in(line, patterns):
    found = []
    for p in patterns:
        for m in p.finditer(line):
            found += [int(n) for n in re.findall(r'\d+', m.group(1))]
    for m in BETWEEN.finditer(line):
        found += range(int(m.group(1)), int(m.group(2)) + 1)
    if re.search(r'InOutType\s+when', line, re.I):
        found += [int(n) for n in re.findall(r'\bwhen\s+(\d+)', line, re.I)]
    return found


def without_comment(line):
    """The line without its // comment (one outside a string)."""
    quoted = False
    for i, c in enumerate(line):
        if c == '"' and (i == 0 or line[i - 1] != '\\'):
            quoted = not quoted
        elif not quoted and line.startswith('//', i):
            return line[:i]
    return line


DEFINITION = re.compile(
    r'create\s+(?:or\s+replace\s+)?(?:unique\s+)?(function|procedure|view|index|trigger)\s+'
    r'(?:concurrently\s+)?(?:if\s+not\s+exists\s+)?([\w.]+)', re.I)
DROP = re.compile(r'drop\s+(function|procedure|view|index|trigger)\s+(?:if\s+exists\s+)?([\w.]+)', re.I)


def sql_statements(text):
    """The script's statements with their first line, split on ';' outside
    dollar quotes and comments."""
    statements, start, i, line = [], 0, 0, 1
    first_line = 1
    quote = None
    while i < len(text):
        if quote:
            if text.startswith(quote, i):
                i += len(quote)
                quote = None
                continue
        elif text.startswith('--', i):
            j = text.find('\n', i)
            i = len(text) if j < 0 else j
            continue
        else:
            m = re.match(r'\$\w*\$', text[i:])
            if m:
                quote = m.group(0)
                i += len(quote)
                continue
            if text[i] == "'":
                j = text.find("'", i + 1)
                while j >= 0 and text.startswith("''", j):
                    j = text.find("'", j + 2)
                j = len(text) - 1 if j < 0 else j
                line += text.count('\n', i, j)
                i = j + 1
                continue
            if text[i] == ';':
                statements.append((first_line, text[start:i]))
                start = i + 1
                first_line = line
        if text[i] == '\n':
            line += 1
            if text[start:i].strip() == '':
                first_line = line
        i += 1
    if text[start:].strip():
        statements.append((first_line, text[start:]))
    return statements


def live_sql_lines():
    """(path, line number, text) of each line of a live definition."""
    order = subsystem_order()
    scripts = [p for p in tracked('*/sql/*.sql') if p.split('/')[0] in order]
    scripts.sort(key=lambda p: (order.index(p.split('/')[0]), p.split('/')[-1]))
    last = {}   # (kind, name) -> [(path, first line, text)] or None when dropped
    for path in scripts:
        text = (ROOT / path).read_text()
        for first, statement in sql_statements(text):
            body = re.sub(r'--[^\n]*', '', statement)
            d = DEFINITION.search(body)
            if d and d.start() == len(body) - len(body.lstrip()):
                kind = d.group(1).lower()
                name = d.group(2).lower()
                if kind == 'procedure':
                    kind = 'function'
                last[(kind, name)] = (path, first, statement)
                continue
            for kind, name in DROP.findall(body):
                kind = kind.lower()
                if kind == 'procedure':
                    kind = 'function'
                last.pop((kind, name.lower()), None)
    lines = []
    for path, first, statement in last.values():
        for k, text in enumerate(statement.lstrip('\n').split('\n')):
            lines.append((path, first + k, text))
    return lines


SMS_CONSTANT = re.compile(r'constexpr\s+int\s+(Sms\w*)\s*=\s*(\d+)')
SMS_SQL = [
    re.compile(r'dxlx\s*(?:=|<>|!=)\s*(\d+)', re.I),
    re.compile(r'dxlx\s+(?:not\s+)?in\s*\(\s*' + NUMBERS + r'\s*\)', re.I),
]
# the send list's calls and the argument that is the kind (0-based)
SMS_CALLS = {'ShowSmsSendList': 1, 'TFrmPlmsg': 1, 'SmsKindOf': 0, 'ReadSmsTemplate': 1,
             'SmsQueueKindName': 0, 'RegisterSmsQueueName': 0}


def sms_owners():
    kinds = {}   # number -> folders declaring it
    for path in tracked('*.h'):
        folder = path.split('/')[0]
        if folder in ('tests', 'bench'):
            continue
        for _, number in SMS_CONSTANT.findall((ROOT / path).read_text()):
            kinds.setdefault(int(number), set()).add(folder)
    return kinds


def call_arguments(code, start):
    """The top-level arguments of the call whose '(' is at `start`, as far
    as the line holds them."""
    args, depth, current = [], 0, ''
    for c in code[start + 1:]:
        if c in '([{<' and not (c == '<' and depth == 0 and current.strip() == ''):
            depth += c in '([{'
        if c in ')]}':
            if depth == 0:
                break
            depth -= 1
        if c == ',' and depth == 0:
            args.append(current.strip())
            current = ''
            continue
        current += c
    args.append(current.strip())
    return args


def sms_numbers_in(code, literals):
    found = []
    for name, index in SMS_CALLS.items():
        for m in re.finditer(r'\b' + name + r'\s*\(', code):
            args = call_arguments(code, m.end() - 1)
            if index < len(args) and re.fullmatch(r'\d+', args[index]):
                found.append(int(args[index]))
    found += [int(n) for _, n in SMS_CONSTANT.findall(code)]
    for p in SMS_SQL:
        for m in p.finditer(literals):
            found += [int(n) for n in re.findall(r'\d+', m.group(1))]
    return found


PLACEHOLDER_KIND = [
    re.compile(r'InOutType\s*(?:=|<>|!=)\s*%(\d)', re.I),
    re.compile(r'InOutType\s+(?:not\s+)?in\s*\(([^)]*)\)', re.I),
    re.compile(r'InOutType\s+(?:not\s+)?between\s+%(\d)\s+and\s+%(\d)', re.I),
    re.compile(r'InOutType\s+when\s+%(\d)', re.I),
]


def arg_kinds(text):
    """(line, `.arg(N)`) of each number a statement gives by `.arg` to a
    placeholder its text compares InOutType with."""
    code = '\n'.join(without_comment(line) for line in text.split('\n'))
    found, start = [], 0
    for end in [m.start() for m in re.finditer(';', code)] + [len(code)]:
        statement = code[start:end]
        offset, start = start, end + 1
        if '.arg(' not in statement:
            continue
        literals = ' '.join(re.findall(r'"((?:[^"\\]|\\.)*)"', statement))
        kinds = set()
        for p in PLACEHOLDER_KIND:
            for m in p.finditer(literals):
                kinds.update(int(n) for g in m.groups() for n in re.findall(r'%(\d)', '%' + g if g.isdigit() else g))
        if not kinds:
            continue
        placeholders = sorted({int(n) for n in re.findall(r'%(\d)', literals)})
        for k, m in enumerate(re.finditer(r'\.arg\(\s*([^,()]*(?:\([^()]*\))?[^,()]*)', statement)):
            if k < len(placeholders) and placeholders[k] in kinds and re.fullmatch(r'\d+', m.group(1).strip()):
                line = code.count('\n', 0, offset + m.start()) + 1
                found.append((line, '.arg(' + m.group(1).strip() + ')'))
    return found


def main():
    kinds, constants = owners()
    sms_kinds = sms_owners()
    faults, excused = [], []

    def judge(path, number, text, named):
        folder = path.split('/')[0]
        others = sorted({n for n in named if n in kinds and kinds[n] != folder})
        if not others:
            return
        for where, what, why, *numbers in EXCEPTIONS:
            if path.startswith(where) and what in text and (not numbers or set(others) <= numbers[0]):
                excused.append(f'{path}:{number}: ({why})')
                return
        faults.append(f'{path}:{number}: kind {", ".join(map(str, others))} named outside its owner: {text.strip()}')

    for path in tracked('*.cpp', '*.h'):
        if path.split('/')[0] in ('tests', 'bench', 'build'):
            continue
        folder = path.split('/')[0]
        for number, text in enumerate((ROOT / path).read_text().split('\n'), 1):
            code = without_comment(text)
            # the statement text a line holds, and the line itself for the
            # program's own lists and constants
            literals = ' '.join(re.findall(r'"((?:[^"\\]|\\.)*)"', code))
            named = numbers_in(literals, SQL_KIND) + numbers_in(code, CPP_KIND)
            for name in re.findall(r'\bsd[A-Z]\w*', code):
                # the engine's own kinds (warehouse/, a floor below every
                # subsystem) may be named by their constants
                if name in constants and constants[name][0] not in (folder, 'warehouse'):
                    named.append(constants[name][1])
            judge(path, number, text, named)
            others = sorted({n for n in sms_numbers_in(code, literals)
                             if n in sms_kinds and folder not in sms_kinds[n]})
            if others:
                faults.append(f'{path}:{number}: SMS kind {", ".join(map(str, others))} named outside its owner: '
                              f'{text.strip()}')
        for number, text in arg_kinds((ROOT / path).read_text()):
            judge(path, number, text, [int(text.split('.arg(')[1].split(')')[0])])
    for path, number, text in live_sql_lines():
        judge(path, number, text, numbers_in(text, SQL_KIND))

    for line in faults:
        print('kinds: ' + line)
    if '--verbose' in sys.argv:
        for line in excused:
            print('kinds: excused ' + line)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
