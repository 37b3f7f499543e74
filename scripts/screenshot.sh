#!/usr/bin/env bash
# Starts the wizard on a virtual X display and saves its windows as PNG files, at screen scale
# factors 1 and 2, with a light and a dark palette: one folder each, scale1-light, scale1-dark,
# scale2-light and scale2-dark.
#   scripts/screenshot.sh [OUTPUT_FOLDER [VIDEO_FILE...]]
# OUTPUT_FOLDER defaults to build/screenshots; the video files are added on the first page.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"
shift || true

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillmere cvtr wizard_screenshots >/dev/null
# The screenshot program is not installed beside cvtr: point its batches at this build's.
export QUILLMERE_CONVERTER="$build/apps/cvtr"

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# A profile of its own, so that the shots do not depend on the user's folder history or window size.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT

# The program itself must come up and keep running on the display until it is stopped.
status=0
XDG_CONFIG_HOME="$config/start" xvfb-run -a -s "-screen 0 1280x800x24" timeout 5 "$build/apps/quillmere" || status=$?
if [ "$status" -ne 124 ]; then
  echo "quillmere ended on its own with status $status" >&2
  exit 1
fi

for scale in 1 2; do
  for theme in light dark; do
    flag=()
    if [ "$theme" = dark ]; then flag=(--dark); fi
    XDG_CONFIG_HOME="$config/$scale-$theme" QT_SCALE_FACTOR="$scale" \
      xvfb-run -a -s "-screen 0 2400x1600x24" \
      "$build/tests/ui_shell/wizard_screenshots" "${flag[@]}" "$out/scale$scale-$theme" "$@"
  done
done
