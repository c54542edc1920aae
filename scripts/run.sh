#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it against the simulated radio.
# Usage: scripts/run.sh [MODEL]   MODEL is the radio's ID number: 310 462 570 650 670 761 800
# The program gets a settings profile of its own under .run-profile/, so a real
# installation's settings are never touched, and it starts in that folder, where its file
# dialogs open at first.
# Stop it by closing the window, Ctrl+C, or SIGTERM to this script: the program closes as
# by its close box (settings saved; contacts were saved as they were logged), then the
# simulated radio stops.
set -euo pipefail
cd "$(dirname "$0")/.."
model="${1:-670}"
sim=build-run/tools/simradio/vexo-simradio

# A model the simulator does not know ends the run before anything starts; once the
# simulator is built this needs no build first.
check_model() { "$sim" --model "$model" --help >/dev/null; }
if [ -x "$sim" ] && ! check_model; then exit 2; fi

bash scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO_BUILD_TESTS=OFF -DVEXO_BUILD_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)"
check_model || exit 2

profile="$PWD/.run-profile"
mkdir -p "$profile/config" "$profile/data" "$profile/cache"
export XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache"

# Each run gets a link of its own, so two runs at once never share one radio. It is short
# and under /tmp, so the status bar has room for the whole "YAESU: <link> Active".
link_dir=$(mktemp -d /tmp/vexo.XXXXXX)
link="$link_dir/radio"
sim_log="$profile/simradio-$$.log"
pid_file="$profile/program-$$.pid"
sim_pid="" runner="" prog_pid=""

stop_simulator() {
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
  fi
  rm -f "$pid_file" "$sim_log" "$link"
  rmdir "$link_dir" 2>/dev/null || true
}
# A stop request closes the program the normal way; the simulator follows at exit, so the
# program's last words (the fail-safe "TX0;") still reach a radio.
stop_program() {
  if [ -n "$prog_pid" ]; then
    kill -TERM "$prog_pid" 2>/dev/null || true
  elif [ -n "$runner" ]; then
    kill -TERM "$runner" 2>/dev/null || true
  else
    exit 143
  fi
}
trap stop_simulator EXIT
trap stop_program TERM INT HUP

# In a session of its own, so Ctrl+C or a closing terminal does not stop the simulator
# before the program has closed. The simulated operator changes something every few
# seconds, so the window shows life.
setsid "$sim" --model "$model" --pty-link "$link" --activity 5 >"$sim_log" 2>&1 &
sim_pid=$!
until [ -e "$link" ]; do
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    status=0
    wait "$sim_pid" || status=$?
    sim_pid=""
    cat "$sim_log" >&2
    exit $((status == 0 ? 1 : status))
  fi
  sleep 0.1
done
echo "Simulated radio (ID $model) on $link"

# The profile's radio port is the simulated radio, so the program opens it at start.
conf="$XDG_CONFIG_HOME/PordanSystems/VEXO.conf"
mkdir -p "$(dirname "$conf")"
(
  umask 077
  touch "$conf"
  awk '/^\[/{skip = ($0 == "[Radio_Serial]")} !skip' "$conf" > "$conf.new.$$"
  printf '[Radio_Serial]\nSerCommPort=%s\nSerCommBaudrate=10\nSerCommRTS=true\n' "$link" >> "$conf.new.$$"
  # A station locator for a fresh profile, so the Maps tab opens centred on the station.
  grep -q '^\[User_Info\]' "$conf.new.$$" || printf '[User_Info]\nMyGrid=FN31pr\n' >> "$conf.new.$$"
  mv "$conf.new.$$" "$conf"
)

# The program starts in the profile's folder: its file dialogs open there until the user
# browses elsewhere, so an ADIF export or a saved traffic log lands beside the profile, not
# among the sources.
program="$PWD/build-run/bin/vexo"
cd "$profile"

# The program and its X server run in a session of their own too: a closing terminal's
# hang-up would otherwise reset the X server under the program. This script is the one that
# hears the terminal, and it asks the program to close.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the program under Xvfb"
  setsid xvfb-run -a -s "-screen 0 1400x900x24" sh -c 'echo $$ > "$1"; exec "$2"' sh "$pid_file" "$program" &
  runner=$!
  until [ -s "$pid_file" ] || ! kill -0 "$runner" 2>/dev/null; do sleep 0.05; done
  [ -s "$pid_file" ] && prog_pid=$(cat "$pid_file")
else
  setsid "$program" &
  runner=$!
  prog_pid=$runner
fi

# A signal interrupts the wait; keep waiting until the program has really ended.
status=0
while :; do
  if wait "$runner"; then status=0; else status=$?; fi
  kill -0 "$runner" 2>/dev/null || break
done
exit "$status"
