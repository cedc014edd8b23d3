#!/bin/sh
# Installs what is missing, builds, and starts Velmora.  When "SYS.INI" names
# no server, the program prepares its own private database on first run.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
exec build/bin/velmora "$@"
