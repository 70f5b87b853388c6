#!/usr/bin/env bash
# Installs what is missing, builds the Debug build with sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/debug}
# Benches are built by run.sh in Release; line tables are enough debug information for the sanitizers' reports.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCONDAVERO_SANITIZE=ON -DCONDAVERO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build "$build"
# The database tests wait on their servers and files about half the time: two more than the cores keeps them busy.
jobs=$(( $(nproc 2>/dev/null || echo 2) + 2 ))
root=$(pwd)
# The PostgreSQL cases run against a throw-away cluster that the script starts and removes. A test that waits for
# work which never comes fails at the time limit (the slowest program takes three minutes on two cores).
cd "$build" && "$root/scripts/with-postgres.sh" "$root/scripts/ctest-run.sh" --output-on-failure --timeout 900 -j "$jobs" "$@"
