#!/bin/sh
# The map's dependency rules that an include shows (docs/architecture.md,
# "Dependencies point one way"):
# * no subsystem includes another subsystem's form header: neither an
#   `Unt*.h` nor any header that declares a form or widget class (a class
#   derived from a widget or form base: scripts/form-class.ere, which
#   scripts/form-sql-check.sh reads too), unless that header is a family base the map
#   lists under "Family bases a floor down" and its folder is a library the
#   including subsystem links (its CMakeLists.txt names velmora_<folder>):
#   what they share otherwise is in widgets/, core/, or a non-form header of
#   its owner;
# * the floors (platform/, core/, widgets/, db/) and shell/ include no
#   subsystem at all;
# * app/ includes a subsystem only through its Registrations.h.
# An include is read however it is spelt: in quotes or angle brackets, from
# the root or relative (`<delivery/X.h>`, `"../delivery/X.h"`).
# Prints each offending include with its file and line; fails when there is one.
# What it still cannot see, and why: a header reached through another (a
# non-form header of a subsystem that itself includes a form header: the
# check reads each file's own includes, not what they pull in); an include
# whose path is made by a macro or reaches a folder in a roundabout way
# (`"sales/../delivery/X.h"`, a symbolic link); and a dependency without an
# include (a declaration copied by hand, a link to a library the map does
# not let the folder use): only the CMakeLists.txt DEPS and the linker see
# those.
set -eu
cd "$(dirname "$0")/.."
subsystems="masterdata warehouse customers sales purchasing production service delivery accounts assets personnel"
alternation=$(echo $subsystems | tr ' ' '|')
# the widget or form base pattern, kept in one place (form-sql-check.sh
# reads it too; a GNU extended expression that Python reads alike)
widget=$(cat scripts/form-class.ere)
# the family bases the map lists: the paragraph "**Family bases a floor
# down.**" up to its blank line, each base as `<folder>/<name>.h`
bases=$(awk '/^\*\*Family bases a floor down\.\*\*/ { on = 1 } on && /^$/ { exit } on' docs/architecture.md \
    | grep -oE "\`($alternation)/[A-Za-z0-9_]+\.h\`" | tr -d '`' | sort -u)
if [ -z "$bases" ]; then
    echo "layers: docs/architecture.md lists no family bases under \"**Family bases a floor down.**\""
    exit 1
fi
# tracked files and new ones not yet added
sources() { git ls-files -co --exclude-standard -- "$1/*.h" "$1/*.cpp"; }
# whether a header declares a form or widget class (declarations over
# several lines read as one)
declaresForm() { [ -f "$1" ] && tr '\n' ' ' < "$1" | grep -qE "$widget"; }
found=$(mktemp)
hits=$(mktemp)
forms=$(mktemp)
trap 'rm -f "$found" "$hits" "$forms"' EXIT
# an include in quotes or angle brackets, its path relative or from the root
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\.?/)*'
# the include of a hit written as from the root in quotes, so that every
# spelling reads alike below
canonical() { sed -E 's@#([[:space:]]*)include[[:space:]]*[<"](\.\.?/)*([^">]*)[">]@#\1include "\3"@'; }
# every include of another subsystem's header, as "<including folder> <hit>"
for sub in $subsystems; do
    others=$(echo $subsystems | tr ' ' '\n' | grep -vx "$sub" | tr '\n' '|' | sed 's/|$//')
    sources "$sub" | xargs -r grep -HnE "$include($others)/[^\">]*\.h[\">]" | canonical | sed "s|^|$sub |" >> "$hits" || true
done
# the included headers that declare a form or widget class, each read once
sed -E 's/^[^"]*"([^"]*)".*/\1/' "$hits" | sort -u | while IFS= read -r header; do
    if declaresForm "$header"; then echo "$header"; fi
done > "$forms"
while IFS= read -r line; do
    sub=${line%% *}
    hit=${line#* }
    header=${hit#*\"}
    header=${header%%\"*}
    owner=${header%%/*}
    case "${header##*/}" in
    Unt*) echo "$hit  (another subsystem's form header)"; continue ;;
    esac
    grep -qxF "$header" "$forms" || continue
    if ! echo "$bases" | grep -qx "$header"; then
        echo "$hit  (another subsystem's header declaring a form or widget class, not a family base the map lists)"
    elif ! tr '\n' ' ' < "$sub/CMakeLists.txt" | grep -qE "DEPS[^)]*\bvelmora_$owner\b"; then
        echo "$hit  (a family base of $owner/, which $sub/ does not link: not a floor below it)"
    fi
done < "$hits" >> "$found"
for floor in platform core widgets db shell; do
    sources "$floor" | xargs -r grep -HnE "$include($alternation)/" | canonical \
        | sed 's/$/  (a floor or the shell includes a subsystem)/' >> "$found" || true
done
sources app | xargs -r grep -HnE "$include($alternation)/" | canonical \
    | grep -vE "\"($alternation)/Registrations\.h\"" \
    | sed 's/$/  (app includes a subsystem beyond its Registrations.h)/' >> "$found" || true
if [ -s "$found" ]; then
    sed 's/^/layers: /' "$found"
    exit 1
fi
