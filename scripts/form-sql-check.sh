#!/bin/sh
# A form file runs no SQL: it asks a service of its folder.
cd "$(dirname "$0")/.." 2>/dev/null || true
runs='QSqlQuery[[:space:]]+[A-Za-z_]+[[:space:]]*[({;]|QSqlQuery[[:space:]]*\*[[:space:]]*[A-Za-z_]+[[:space:]]*=|\bRunCached[[:space:]]*\(|\bOpenQuery[[:space:]]*\(|\bExecBound[[:space:]]*\(|QSqlQueryModel'
widget='class[[:space:]]+[A-Za-z_]+[^;{]*:[[:space:]]*public[[:space:]]+(QWidget|QDialog|QMainWindow|QFrame|QComboBox|QTableView|QTreeView|QTreeWidget|QTableWidget|QLineEdit|QScrollArea|QGroupBox|QTabWidget|QListWidget|ModuleForm|TFrm[A-Za-z_]*|T[A-Z][A-Za-z]*(Form|Dialog|List|Grid|Entry|Picker|Select)[A-Za-z]*|MasterListForm|MasterEditDialog|[A-Za-z]*(Form|Dialog|Panel|Grid|ComboBox|Edit))\b'
for f in $(git ls-files -co --exclude-standard -- '*.cpp' | grep -vE '^(tests|bench|platform|db|core|app)/'); do
    grep -qE "$runs" "$f" || continue
    h="${f%.cpp}.h"
    case "$(basename "$f")" in Unt*) echo "$f"; continue;; esac
    if grep -qE "$widget" "$f" || { [ -f "$h" ] && grep -qE "$widget" "$h"; }; then echo "$f"; fi
done
