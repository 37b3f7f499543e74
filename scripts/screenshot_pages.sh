#!/usr/bin/env bash
# Runs the wizard on a virtual X display as a user would: two clips chosen with "&Add", an output
# folder chosen with "&Select ...", the batch converted to its end. Saves each page as a PNG.
#   scripts/screenshot_pages.sh [OUTPUT_FOLDER] [FILE_FORMAT]
# OUTPUT_FOLDER defaults to build/screenshots/pages; the converted files land in its "converted"
# folder. FILE_FORMAT is the file format item to choose on the settings page (e.g.
# "MP4 (H.264 + AAC)"); the default keeps the page's default. Exits non-zero unless both files end
# "Completed".
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots/pages}"
format_choice=()
if [ -n "${2:-}" ]; then format_choice=(--file-format "$2"); fi

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target pages_screenshots make_fixture cvtr >/dev/null
export QUILLMERE_CONVERTER="$build/apps/cvtr"

work="$(mktemp -d)"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work}"
# A profile of its own, as on a new user's first start.
export XDG_CONFIG_HOME="$work/config"
trap 'rm -rf "$work"' EXIT

# Long enough that the batch is still running when its page is shot.
mkdir -p "$work/videos"
"$build/tests/fixtures/make_fixture" --container avi --size 320x240 --duration 20 "$work/videos/Summer Trip.avi" >/dev/null
"$build/tests/fixtures/make_fixture" --container mov --size 640x360 --duration 12 "$work/videos/beach.mov" >/dev/null

mkdir -p "$out"
rm -rf "$out/converted"
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/ui_pages/pages_screenshots" "${format_choice[@]}" "$out" "$out/converted" \
  "$work/videos/Summer Trip.avi" "$work/videos/beach.mov"
ls -l "$out/converted"
