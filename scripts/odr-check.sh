#!/bin/sh
# The one-definition-rule check of the programs: links the objects of the
# build in build/ (compiled with gcc's intermediate code beside the machine
# code) once more with link-time optimisation, where a class, struct or enum
# of one name defined differently in two translation units fails the link.
# Nothing is compiled again.  Run it after scripts/build.sh.  Extra
# arguments go to the build tool.
set -eu
cd "$(dirname "$0")/.."
cmake --build build --target velmora-odr-check velmora-db-odr-check -- "$@"
