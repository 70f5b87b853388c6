#!/usr/bin/env bash
# Runs a GUI test program on a real X display: a private Xvfb screen of 1366x768 with the openbox window manager.
# Usage: finestre-vere.sh PROGRAM [ARGS...]; CONDAVERO_SHOTS names the folder of the screenshots, CONDAVERO_SCREEN
# another screen size (1920x1080). The tests read the screen from the root window through the server (Qt's
# grabWindow): the picture `xwd -root` makes shows Qt's windows opened after the first one black, while the screen
# (a GetImage of the root window) shows them painted. Keys go to the program with xdotool, as a keyboard's do.
set -euo pipefail

program="$1"
shift
for tool in Xvfb openbox xwd xwdtopnm pnmtopng xdotool; do
  command -v "$tool" >/dev/null || { echo "manca $tool: il test delle finestre vere non gira"; exit 1; }
done

# A display number nobody holds.
display=90
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
runtime=$(mktemp -d)
Xvfb ":${display}" -screen 0 "${CONDAVERO_SCREEN:-1366x768}x24" -nolisten tcp >"$runtime/xvfb.log" 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display}" ] && break
  sleep 0.1
done
export DISPLAY=":${display}"
openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
wm=$!
sleep 0.5
export QT_QPA_PLATFORM=xcb
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-x11.supp"
export XDG_RUNTIME_DIR="$runtime"
"$program" "$@"
