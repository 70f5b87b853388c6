#!/usr/bin/env bash
# Installs what is missing, builds the Release build and starts the main program.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONDAVERO_TESTS=OFF >/dev/null
# Builds Condavero and the set-up tool Quarnevolo side by side in $build, with their libraries; the benchmarks build
# on demand (cmake --build build/release --target benches).
cmake --build "$build"
program="$build/Condavero"
if [ ! -x "$program" ]; then
  echo "Build completata: il programma Condavero non esiste ancora in questa versione; sono pronte solo le librerie."
  exit 0
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The virtual screen lives as long as the program and whatever it starts again.
  if command -v xvfb-run >/dev/null; then exec xvfb-run -a scripts/senza-schermo.sh "$program" "$@"; fi
  echo "Nessuno schermo disponibile: avviare da una sessione grafica, oppure installare xvfb e usare xvfb-run."
  exit 1
fi
exec "$program" "$@"
