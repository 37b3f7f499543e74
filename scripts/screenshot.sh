#!/usr/bin/env bash
# Starts the wizard on a virtual X display and saves its windows as PNG files.
#   scripts/screenshot.sh [OUTPUT_FOLDER [VIDEO_FILE...]]
# OUTPUT_FOLDER defaults to build/screenshots; the video files are added on the first page.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"
shift || true

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillmere wizard_screenshots >/dev/null

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# A profile of its own, so that the shots do not depend on the user's folder history.
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

# The program itself must come up and keep running on the display until it is stopped.
status=0
xvfb-run -a -s "-screen 0 1024x768x24" timeout 5 "$build/apps/quillmere" || status=$?
if [ "$status" -ne 124 ]; then
  echo "quillmere ended on its own with status $status" >&2
  exit 1
fi

xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/ui_shell/wizard_screenshots" "$out" "$@"
