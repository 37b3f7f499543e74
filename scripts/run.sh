#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and starts the program (the wizard). Without a
# desktop (no DISPLAY), it runs on a virtual display so that the program still comes up.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" ./build/apps/quillmere "$@"
fi
exec ./build/apps/quillmere "$@"
