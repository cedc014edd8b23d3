#!/bin/sh
# Builds the programs in build-odr/ with link-time optimisation, where a
# class, struct or enum of one name defined differently in two translation
# units of a program fails the link (gcc's one-definition-rule check).  The
# tests are not built there.  Extra arguments go to the build tool.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-odr -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_ODR_CHECK=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-odr --target velmora velmora-db -- "$@"
