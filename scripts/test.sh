#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs all tests; then builds the engine's, the
# probe's and the jobs' tests again with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them (scripts/sanitizer_test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
./scripts/sanitizer_test.sh
