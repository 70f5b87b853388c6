#!/usr/bin/env bash
# Runs a program on the virtual screen of xvfb-run and ends only when the program and every program it started
# (the set-up tool, the program started again by it) have ended: xvfb-run closes its screen as soon as this script
# ends. Usage: xvfb-run -a scripts/senza-schermo.sh <program> [arguments]
set -u
if [ $# -eq 0 ]; then
  echo "Uso: senza-schermo.sh <programma> [argomenti]" >&2
  exit 2
fi
echo "Nessuno schermo disponibile: $(basename "$1") gira sullo schermo virtuale di Xvfb" \
  "(DISPLAY=${DISPLAY:-} XAUTHORITY=${XAUTHORITY:-}), dove le sue finestre non si vedono." >&2
# Without a session there is no runtime folder: one of this user's own, removed at the end, keeps the toolkit quiet.
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime="$(mktemp -d "${TMPDIR:-/tmp}/condavero-runtime-XXXXXX")" && chmod 700 "$runtime" && export XDG_RUNTIME_DIR="$runtime"
fi
# The programs it starts inherit this mark from the program's environment: they are found by it once detached.
mark="$$-$(date +%s%N)"
CONDAVERO_SCHERMO_VIRTUALE="$mark" "$@"
status=$?
# A program in the middle of starting another shows no environment for an instant: the wait ends only after three
# looks a moment apart have found none.
empty=0
while [ "$empty" -lt 3 ]; do
  if grep -qsz "^CONDAVERO_SCHERMO_VIRTUALE=$mark\$" /proc/[0-9]*/environ; then
    empty=0
    sleep 1
  else
    empty=$((empty + 1))
    sleep 0.2
  fi
done
if [ -n "$runtime" ]; then rm -rf "$runtime"; fi
exit "$status"
