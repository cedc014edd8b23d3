#!/bin/sh
# The documentation's own checks: every folder with code has its page, the
# map (docs/architecture.md) stays short enough to read first, and the
# generated tables of the folder pages match the code, and the script
# numbers, file paths, units and names the map and the folder pages cite
# exist (scripts/docs-refs.py); and the map's include rules hold
# (scripts/layer-check.sh), no form holds or runs a statement itself
# (scripts/form-sql-check.sh), and no save by key writes a table outside the
# declared record families and core/README.md's named saves
# (scripts/save-check.py), and no stock kind is named by number outside the
# folder that owns it (scripts/kind-check.py), and no literal given to
# QLatin1String, QLatin1StringView or QLatin1Char holds more than ASCII
# (scripts/latin1-check.py); and each of these five checks still fails for
# the violations scripts/checks-test.py plants.
set -eu
cd "$(dirname "$0")/.."
status=0
for dir in $(git ls-files | grep -E '\.(cpp|h|sql)$' | cut -d/ -f1 | sort -u); do
    [ -f "$dir/README.md" ] || { echo "docs: $dir/ holds code but has no README.md"; status=1; }
done
lines=$(wc -l < docs/architecture.md)
[ "$lines" -le 500 ] || { echo "docs: docs/architecture.md has $lines lines, at most 500"; status=1; }
python3 scripts/form-index.py --check || status=1
python3 scripts/docs-refs.py || status=1
scripts/layer-check.sh || status=1
scripts/form-sql-check.sh || status=1
python3 scripts/save-check.py || status=1
python3 scripts/kind-check.py || status=1
python3 scripts/latin1-check.py || status=1
python3 scripts/checks-test.py || status=1
exit $status
