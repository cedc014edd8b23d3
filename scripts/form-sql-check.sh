#!/bin/sh
# Forms run no statement (docs/architecture.md, "Rules live in services"): a
# form or widget asks a service of its folder, or hands a declared list
# statement to its grid or its family's reader.  A form file is an `Unt*.cpp`
# or a .cpp whose own header or body declares a class derived from a widget
# or a form base; it fails when it opens a QSqlQuery, a QSqlQueryModel or
# calls RunCached, OpenQuery or ExecBound.  Prints each such file.
set -eu
cd "$(dirname "$0")/.."
runs='QSqlQuery[[:space:]]+[A-Za-z_]+[[:space:]]*[({;]|QSqlQuery[[:space:]]*\*[[:space:]]*[A-Za-z_]+[[:space:]]*=|\bRunCached[[:space:]]*\(|\bOpenQuery[[:space:]]*\(|\bExecBound[[:space:]]*\(|QSqlQueryModel'
widget='class[[:space:]]+[A-Za-z_]+[^;{]*:[[:space:]]*public[[:space:]]+(QWidget|QDialog|QMainWindow|QFrame|QComboBox|QTableView|QTreeView|QTreeWidget|QTableWidget|QLineEdit|QScrollArea|QGroupBox|QTabWidget|QListWidget|ModuleForm|TFrm[A-Za-z_]*|MasterListForm|MasterEditDialog|[A-Za-z]*(Form|Dialog|Panel|Grid|ComboBox|Edit))\b'
found=$(mktemp)
trap 'rm -f "$found"' EXIT
for f in $(git ls-files -co --exclude-standard -- '*.cpp' | grep -vE '^(tests|bench|platform|db|core|app)/'); do
    grep -qE "$runs" "$f" || continue
    h="${f%.cpp}.h"
    case "$(basename "$f")" in
    Unt*) echo "$f" >> "$found"; continue ;;
    esac
    if grep -qE "$widget" "$f" || { [ -f "$h" ] && grep -qE "$widget" "$h"; }; then
        echo "$f" >> "$found"
    fi
done
if [ -s "$found" ]; then
    sed 's/^/forms: a form runs a query itself: /' "$found"
    exit 1
fi
