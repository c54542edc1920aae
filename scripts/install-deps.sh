#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (as root or with sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  qt6-multimedia-dev       # the decode alert's tone on the sound output
  libssl-dev
  tzdata                   # the far time zones the log-book tests run under
  libgtest-dev libgmock-dev libbenchmark-dev
  libhamlib-utils          # rigctl: an outside client that checks the simulated radio
  socat                    # the README's virtual pair for the EXT port, run by its test
  xvfb xauth               # a display for screenshots and the demo on headless machines
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another package manager run (an unattended upgrade on a fresh machine) holds the lock for
# a while: wait for it instead of failing.
lock_wait=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock_wait[@]}" update -qq
$sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
