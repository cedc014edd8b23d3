#!/bin/sh
# Configures and builds Velmora in build/: optimised, without debug
# information.  Extra arguments go to the build tool: targets to build
# (e.g. "velmora velmora-db"; everything when none is named) or options
# such as -j2.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -- "$@"
