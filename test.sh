#!/bin/sh
# Installs what is missing, builds, and runs every test (CTest starts its own
# throwaway PostgreSQL server).  Prints how long each stage took.
set -eu
cd "$(dirname "$0")"
start=$(date +%s)
scripts/install-deps.sh
deps=$(date +%s)
scripts/build.sh
built=$(date +%s)
status=0
ctest --test-dir build -j "$(nproc)" --output-on-failure || status=$?
tested=$(date +%s)
echo "packages: $((deps - start)) s, build: $((built - deps)) s, tests: $((tested - built)) s"
exit $status
