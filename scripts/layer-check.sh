#!/bin/sh
# The map's dependency rules that an include shows (docs/architecture.md,
# "Dependencies point one way"):
# * no subsystem includes another subsystem's form header (`Unt*.h`): what
#   they share is in widgets/, core/, or a non-form header of its owner;
# * the floors (platform/, core/, widgets/, db/) and shell/ include no
#   subsystem at all;
# * app/ includes a subsystem only through its Registrations.h.
# Prints each offending include with its file and line; fails when there is one.
set -eu
cd "$(dirname "$0")/.."
subsystems="masterdata warehouse customers sales purchasing production service delivery accounts assets personnel"
alternation=$(echo $subsystems | tr ' ' '|')
# tracked files and new ones not yet added
sources() { git ls-files -co --exclude-standard -- "$1/*.h" "$1/*.cpp"; }
found=$(mktemp)
trap 'rm -f "$found"' EXIT
for sub in $subsystems; do
    others=$(echo $subsystems | tr ' ' '\n' | grep -vx "$sub" | tr '\n' '|' | sed 's/|$//')
    sources "$sub" | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($others)/Unt[^/\"]*\.h\"" \
        | sed 's/$/  (another subsystem'"'"'s form header)/' >> "$found" || true
done
for floor in platform core widgets db shell; do
    sources "$floor" | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($alternation)/" \
        | sed 's/$/  (a floor or the shell includes a subsystem)/' >> "$found" || true
done
sources app | xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($alternation)/" \
    | grep -vE "\"($alternation)/Registrations\.h\"" \
    | sed 's/$/  (app includes a subsystem beyond its Registrations.h)/' >> "$found" || true
if [ -s "$found" ]; then
    sed 's/^/layers: /' "$found"
    exit 1
fi
