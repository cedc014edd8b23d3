#!/bin/sh
# Installs what is missing, builds, checks the programs' types against the
# one-definition rule (scripts/odr-check.sh links the build's objects once
# more) and the documentation's pages (scripts/docs-check.sh), and runs
# every test (CTest starts its own throwaway PostgreSQL server).  Prints how
# long each stage took and how much of the build the compiler cache served.
set -eu
cd "$(dirname "$0")"
start=$(date +%s)
scripts/install-deps.sh
deps=$(date +%s)
mkdir -p build
stats="$PWD/build/ccache-stats.log"
rm -f "$stats"
CCACHE_STATSLOG="$stats" scripts/build.sh
built=$(date +%s)
status=0
scripts/odr-check.sh || status=$?
scripts/docs-check.sh || status=$?
checked=$(date +%s)
# twice the cores: many tests wait on the server or a timer part of the time
ctest --test-dir build -j "$(( $(nproc) * 2 ))" --output-on-failure || status=$?
tested=$(date +%s)
echo "packages: $((deps - start)) s, build: $((built - deps)) s, odr and docs checks: $((checked - built)) s, tests: $((tested - checked)) s"
if [ -s "$stats" ] && command -v ccache >/dev/null; then
    CCACHE_STATSLOG="$stats" ccache --show-log-stats | sed -n 's/^ *Hits: *\(.*\)/compiler cache hits: \1/p'
else
    echo "compiler cache hits: nothing compiled"
fi
exit $status
