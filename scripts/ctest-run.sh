#!/usr/bin/env bash
# Runs ctest in the build folder with the given arguments. LeakSanitizer's own stop-the-world tracer now and then
# crashes at a program's exit ("Tracer caught signal 11"), after every test of the program passed: a fault of the
# sanitizer, not of the program. When every failed program ended so, those programs run once more; any other
# failure stands as it is.
set -uo pipefail
# The tests' scratch files (SQLite archives, packages, temporary folders) live in memory when the machine has a
# tmpfs: the archives' commits then wait on no disk. The programs of the run make their model archives there once,
# for all of them.
if [ -z "${TEST_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/condavero-tests.XXXXXX) && {
    trap 'rm -rf "$scratch"' EXIT
    export TEST_TMPDIR="$scratch/" TMPDIR="$scratch" CONDAVERO_MODELLI="$scratch"
  }
fi
# ctest -j starts the longest entries first by the times of the folder's last run; a new folder has none, and the
# entries would start in the order they are declared, the long ones among the last. It gets the times of a run on
# two cores (CTest's own format: entry, runs, seconds); an entry missing from them starts after the others.
costs=Testing/Temporary/CTestCostData.txt
if [ ! -s "$costs" ]; then
  mkdir -p Testing/Temporary && cp "$(dirname "$0")/test-times.txt" "$costs"
fi
ctest "$@" && exit 0
failed=Testing/Temporary/LastTestsFailed.log
log=Testing/Temporary/LastTest.log
[ -s "$failed" ] && [ -f "$log" ] || exit 1
section() {
  awk -v name="$1" '
    !inside && $0 ~ /^[0-9]+\/[0-9]+ Testing: / && substr($0, index($0, ": ") + 2) == name { inside = 1 }
    inside { print; if (index($0, "\"" name "\" end time:") == 1) exit }' "$log"
}
# A run's long output may be cut where it is shown: the failures of each failed entry are told again at its end.
failures() {
  while IFS= read -r line; do
    name=${line#*:}
    echo "--- $name: its failures"
    section "$name" | grep -A 6 -E ': Failure$|^\[  FAILED  \]|ERROR: AddressSanitizer|runtime error:|Segmentation fault' | head -n 80
  done <"$failed" >&2
}
while IFS= read -r line; do
  name=${line#*:}
  text=$(section "$name")
  if ! grep -q "Tracer caught signal" <<<"$text" || ! grep -q "LeakSanitizer has encountered a fatal error" <<<"$text"; then
    failures
    exit 1
  fi
done <"$failed"
echo "LeakSanitizer's tracer crashed at the exit of: $(cut -d: -f2 "$failed" | tr '\n' ' ')- running them once more" >&2
ctest --rerun-failed "$@" && exit 0
failures
exit 1
