#!/usr/bin/env python3
"""The map's and the folder pages' references stay true.  The pages read are
docs/architecture.md and every README.md below the root; on each:

* a cited script number (`sql/NNNN`, or `<folder>/sql/NNNN`) names a script
  of that folder;
* a file path names a file of the tree: a word ending in a source or page
  extension (.h .cpp .sql .py .sh .md .cmake .txt .rmf), in backticks or
  not.  With a folder (`sales/UntSellTuiDan.cpp`) it is read from the root,
  else from the page's folder (`sql/0014_kind_roles.sql` on sales/README.md,
  `support/TestMain.cpp` on tests/README.md); a bare name
  (`UntSellTuiDan.h`) names a tracked file of that name in any folder.
  Patterns are not paths: a name holding `<…>`, `*` or `…` is skipped
  (`<folder>/sql/NNNN_<what>.sql`, `Unt*.h`);
* a unit quoted in backticks exists as one:
  - a form class (`TFrm…`, with or without template arguments) is declared:
    `class`/`struct TFrm…` or `using TFrm… =` in a .h or .cpp;
  - a qualified name (`Journal::write`, `Bench::Times`, `L::leSalesGoods`)
    occurs as written in the code, or its last part occurs in a file that
    declares its first part (`namespace`, `class`, `struct`, `enum`);
  - a call (`MakeOptionalDateBox(parent, …)`, `fn_Figures_All(…)`) names a
    routine the code calls or declares: the name followed by `(` in the code
    or its SQL (letter case ignored);
* every other CamelCase name a page quotes in backticks (a class, routine,
  table or column) still occurs in the code or its SQL.
Names that are not ours go in NOT_CODE; a name followed by "*" (a column
prefix) or after "…" (a suffix) is skipped."""
import os
import re
import subprocess
import sys

NOT_CODE = {"WALSync", "WALWrite", "ImageMagick", "OdrProbe"}
EXTENSIONS = r"(?:h|cpp|sql|py|sh|md|cmake|txt|rmf)"
# a path: words joined by "/" or ".", ending in an extension; not part of a
# longer word, path or pattern
PATH = re.compile(r"(?<![\w./<>*…-])((?:[\w-]+[./])*[\w-]+\." + EXTENSIONS + r")(?![\w<>*…/-])")
FORM_CLASS = re.compile(r"^(TFrm\w+)(?:<[^>]*>)?$")
QUALIFIED = re.compile(r"^((?:[A-Za-z_]\w*::)+[A-Za-z_~]\w*)(?:<[^>]*>)?(?:\(.*\))?$")
CALL = re.compile(r"^([A-Za-z_]\w*)(?:<[^>]*>)?\(.*\)$")

os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# NUL-separated: names outside ASCII (the report templates) unquoted
files = subprocess.run(["git", "ls-files", "-z", "-co", "--exclude-standard"], capture_output=True, text=True,
                       check=True).stdout.split("\0")
files = [f for f in files if f]
tracked = set(files)
base_names = {os.path.basename(f) for f in files}
folders = {os.path.dirname(f) for f in files}
words = set()
code = {}
for f in files:
    if re.search(r"\.(cpp|h|sql|rmf|py|sh|cmake)$|CMakeLists\.txt$", f) and os.path.isfile(f):
        with open(f, encoding="utf-8", errors="replace") as text:
            code[f] = text.read()
        words.update(w.lower() for w in re.findall(r"[A-Za-z_]\w*", code[f]))
cpp = {f: t for f, t in code.items() if f.endswith((".h", ".cpp"))}
all_code = "\n".join(code.values())
all_cpp = "\n".join(cpp.values())
all_code_lower = all_code.lower()
called = set(m.lower() for m in re.findall(r"\b([A-Za-z_]\w*)\s*\(", all_code))
declared_forms = set(re.findall(r"\b(?:class|struct)\s+(TFrm\w+)", all_cpp)) | set(
    re.findall(r"\busing\s+(TFrm\w+)\s*=", all_cpp))
# a form's registered name (an opener key, the name its layouts are kept under)
form_names = set(re.findall(r"\"(TFrm\w+)\"", all_cpp))
# the files that declare a name (namespace, class, struct, enum or alias),
# and the names a class or alias is made from (its bases, the template an
# alias names)
declared_in = {}
made_from = {}
for f, t in cpp.items():
    for m in re.finditer(r"\b(?:namespace|class|struct|enum(?:\s+class)?)\s+([A-Za-z_]\w*)\b((?:(?!\bclass\b)[^;{()])*)\{",
                         t):
        declared_in.setdefault(m.group(1), set()).add(f)
        made_from.setdefault(m.group(1), set()).update(re.findall(r"\b(?:public|protected|private)\s+([A-Za-z_]\w*)",
                                                                   m.group(2)))
    for m in re.finditer(r"\busing\s+([A-Za-z_]\w*)\s*=\s*([A-Za-z_]\w*)", t):
        declared_in.setdefault(m.group(1), set()).add(f)
        made_from.setdefault(m.group(1), set()).add(m.group(2))
    for m in re.finditer(r"\bnamespace\s+([A-Za-z_]\w*)\s*=\s*([A-Za-z_]\w*)", t):
        made_from.setdefault(m.group(1), set()).add(m.group(2))


def not_ours(name):
    """Qt's classes and the standard library's names."""
    return re.match(r"(?:Q[A-Z]\w*|std)(?:::|\(|$)", name) is not None


def qualified_exists(name):
    if name in all_code:
        return True
    first, last = name.split("::")[0], name.split("::")[-1]
    # the first part and what it is made from, its bases' bases …
    seen, todo = set(), [first]
    while todo:
        n = todo.pop()
        if n in seen:
            continue
        seen.add(n)
        if any(re.search(r"\b" + re.escape(last) + r"\b", cpp[f]) for f in declared_in.get(n, ())):
            return True
        todo.extend(made_from.get(n, ()))
    return False


def path_exists(path, folder):
    if "/" not in path:
        return path in base_names or os.path.exists(os.path.join(folder, path))
    for candidate in (path, os.path.join(folder, path)):
        candidate = os.path.normpath(candidate)
        if candidate in tracked or candidate in folders or os.path.exists(candidate):
            return True
    return False


problems = []
pages = ["docs/architecture.md"] + [f for f in files if f.endswith("/README.md")]
for page in pages:
    folder = os.path.dirname(page) if page != "docs/architecture.md" else ""
    with open(page, encoding="utf-8") as text:
        body = text.read()
    for m in re.finditer(r"(?:\b(\w+)/)?sql/(\d{4})(?!\d)", body):
        owner = m.group(1) if m.group(1) and os.path.isdir(os.path.join(m.group(1), "sql")) else folder
        if not any(f.startswith(f"{owner}/sql/{m.group(2)}_") for f in files):
            problems.append(f"{page}: {m.group(0)} names no script of {owner or '.'}/sql")
    for m in PATH.finditer(body):
        if not path_exists(m.group(1), folder):
            problems.append(f"{page}: {m.group(1)} names no file of the tree")
    for quoted in re.finditer(r"`([^`\n]+)`", body):
        unit = quoted.group(1).strip()
        form = FORM_CLASS.match(unit)
        qualified = QUALIFIED.match(unit)
        call = CALL.match(unit)
        if not_ours(unit):
            pass
        elif form and form.group(1) not in declared_forms and form.group(1) not in form_names:
            problems.append(f"{page}: `{unit}` is no declared form class nor a form's registered name")
        elif qualified and not qualified_exists(qualified.group(1)):
            problems.append(f"{page}: `{unit}` names no unit of the code")
        elif call and not qualified and call.group(1).lower() not in called:
            problems.append(f"{page}: `{unit}` names no routine the code calls or declares")
        for name in re.finditer(r"(?<![\w…])([A-Z]\w*[a-z]\w*)(?![\w*])", quoted.group(1)):
            token = name.group(1)
            if re.search(r"[A-Z].*[A-Z]", token) and token not in NOT_CODE and token.lower() not in words:
                problems.append(f"{page}: `{token}` occurs nowhere in the code")

for p in problems:
    print("docs:", p)
sys.exit(1 if problems else 0)
