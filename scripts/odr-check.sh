#!/bin/sh
# The one-definition-rule check of the programs: merges the types of the
# objects each program pulls in (compiled with gcc's intermediate code beside
# the machine code) in a relocatable link-time-optimisation link, which fails
# on a class, struct or enum of one name defined differently in two
# translation units.  Nothing is compiled again; run it after
# scripts/build.sh.  Extra arguments go to the build tool.
set -eu
cd "$(dirname "$0")/.."
cmake --build build --target velmora-odr-check velmora-db-odr-check -- "$@"
