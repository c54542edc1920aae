#!/usr/bin/env bash
# Makes the pictures in docs/ again from the real window under Xvfb, each against the
# simulated radio: the Radio Control tab of one radio of each layout family, and on the
# FT-DX10 also the Log Book with a few contacts, the Maps tab with them plotted (on local
# fixture tiles: nothing reaches the internet) and the Memory tab after a fetch.
# Usage: scripts/screenshots.sh [FOLDER]   FOLDER is docs/ when left out.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"

bash scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO_BUILD_TESTS=OFF -DVEXO_BUILD_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)"
mkdir -p "$out"

# One run per radio, each with a fresh profile and a fresh simulated radio. The tool fixes
# the UTC clock and TZ the local one, so the pictures do not change with the hour or the
# place they are made.
shoot() {
  TZ=UTC QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    build-run/bin/vexo-screenshots --simradio build-run/tools/simradio/vexo-simradio --out "$out" "$@"
}
# One radio of each layout family: FT-DX10 (with the FT-710, the radios with the spectrum
# scope), FT-991A (with the FT-991), FT-891, FT DX-3000 (with the FT-950).
shoot 761 log-book maps memory
shoot 670
shoot 650
shoot 462
