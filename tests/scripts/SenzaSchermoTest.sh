#!/usr/bin/env bash
# The start without a display, as ./run.sh makes it.
#   SenzaSchermoTest.sh attesa <senza-schermo.sh>
#       the script stays until a program that the started program left behind, detached, has ended, and gives
#       back the started program's exit status;
#   SenzaSchermoTest.sh avvio <senza-schermo.sh> <Condavero>
#       under xvfb-run, a new user's first start and the second start both show the main window.
set -u
mode=$1
wrapper=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/senza-schermo-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FALLITO: $*" >&2; exit 1; }

if [ "$mode" = attesa ]; then
  # A program that starts another one in a session of its own, as the set-up tool starts the main program.
  cat >"$work/programma" <<'PROGRAM'
#!/bin/sh
setsid sh -c 'sleep 2; touch "$1/fatto"' sh "$(dirname "$0")" </dev/null >/dev/null 2>&1 &
exit 3
PROGRAM
  chmod +x "$work/programma"
  DISPLAY=:0 "$wrapper" "$work/programma" 2>"$work/stderr"
  status=$?
  [ "$status" -eq 3 ] || fail "stato d'uscita $status invece di 3"
  [ -e "$work/fatto" ] || fail "lo script è finito prima del programma avviato da quello"
  grep -q "^Nessuno schermo disponibile: programma gira sullo schermo virtuale di Xvfb (DISPLAY=:0" "$work/stderr" ||
    fail "manca l'avviso su stderr: $(cat "$work/stderr")"
  exit 0
fi

program=$3
command -v xvfb-run >/dev/null || fail "xvfb-run non installato"
command -v xwininfo >/dev/null || fail "xwininfo non installato"
home="$work/casa"
mkdir "$home"

# Starts the program as ./run.sh does; once its main window shows, ends it and the screen.
avvia() {
  local log="$work/avvio$1.log"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
    HOME="$home" \
    xvfb-run -a -f "$work/Xauthority" "$wrapper" "$program" >"$log" 2>&1 &
  local xvfb=$!
  local found="" display=""
  for _ in $(seq 1 240); do
    display=$(grep -o "DISPLAY=:[0-9]*" "$log" | head -1 | cut -d= -f2)
    # The main window, and the start window that follows the archive's opening and the login.
    if [ -n "$display" ] && DISPLAY=$display XAUTHORITY="$work/Xauthority" xwininfo -root -tree >"$work/finestre" 2>&1 &&
        grep -Eq '^ *0x[0-9a-f]+ "Condavero[^"]*": \("Condavero" "Condavero"\) +1023x740' "$work/finestre" &&
        grep -q '"Notizie dal WEB"' "$work/finestre"; then
      found=yes
      break
    fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.5
  done
  # The programs of this test are those that run in its home.
  for pid in $(pgrep -x Condavero); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$home" && kill "$pid"
  done
  wait "$xvfb"
  [ -n "$found" ] || fail "avvio $1: la finestra principale non è comparsa; uscita: $(cat "$log")"
  grep -q "^Nessuno schermo disponibile: Condavero" "$log" || fail "avvio $1: manca l'avviso su stderr"
  # Only the program's own Italian words: no line of the toolkit about a missing runtime folder.
  ! grep -q "XDG_RUNTIME_DIR" "$log" || fail "avvio $1: riga del toolkit su stderr: $(grep XDG_RUNTIME_DIR "$log")"
}

avvia 1
[ -f "$home/.config/Vorn/Condavero.ini" ] || fail "il primo avvio non ha scritto le impostazioni"
grep -q "^Setup=" "$home/.config/Vorn/Condavero.ini" || fail "le impostazioni non hanno il timbro Setup"
[ -f "$home/.local/share/Vorn/Condavero/Archivi/condavero.db" ] || fail "il primo avvio non ha creato l'archivio"
avvia 2
exit 0
