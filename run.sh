#!/bin/sh
# Installs what is missing, builds the program (velmora and its database
# tool, not the tests), and starts it.  When "SYS.INI" names no server, the
# program prepares its own private database on first run.
set -eu
cd "$(dirname "$0")"
scripts/install-deps.sh
if [ ! -x build/bin/velmora ]; then
    echo "Building Velmora for the first time: about 6 minutes on two cores (less on more);"
    echo "later starts build only what changed and take seconds."
fi
scripts/build.sh velmora velmora-db
exec build/bin/velmora "$@"
