#!/usr/bin/env bash
# Builds cvtr, quillmere and the tests of the engine, the probe, the jobs and the fixtures with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, and runs those tests. The
# user-interface tests stay with the ordinary build (scripts/test.sh). Expects scripts/setup.sh
# to have run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-sanitize
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_SANITIZE=ON \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
cmake --build "$build" -j"$(nproc)" --target cvtr quillmere make_fixture engine_spine_tests engine_output_tests \
  engine_transcode_tests engine_avpaths_tests probe_tests jobs_tests batch_cli_tests robustness_tests fixtures_selftest
# Leak checking is left to whoever sets ASAN_OPTIONS: the system libraries keep caches for the
# life of the process, which a leak report would count against the tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan_suppressions.txt}"
# Tests of executables left unbuilt (the user interface's) register as *_NOT_BUILT; the install
# check, the package check and the completion check need every target (icons, manual pages) and
# are the ordinary build's.
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
  -E '_NOT_BUILT$|^ui_|^install_tree$|^debian_package$|^shell_completion$'
