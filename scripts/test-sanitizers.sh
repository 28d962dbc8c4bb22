#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (and
# float-cast-overflow and libstdc++'s bounds checks: VANTORA_SANITIZE in
# CMakeLists.txt) in a build folder of their own (build-sanitize/) and runs
# them: any memory error, leak, undefined behaviour or failed check fails
# the run. scripts/test.sh runs it after the normal suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# ccache, when there is one, makes a second run quick.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORA_SANITIZE=ON -DVANTORA_BUILD_BENCH=OFF \
    -DVANTORA_WARNINGS_AS_ERRORS=ON "${launcher[@]}"
cmake --build build-sanitize -j"$(nproc)"
export VANTORA_SANITIZED=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer-leaks.supp:print_suppressions=0"
# The end-to-end tests drive the real program under X with fixed time
# limits; they run in the normal build (scripts/test.sh), not here.
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" --label-exclude e2e
