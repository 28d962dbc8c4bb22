#!/usr/bin/env bash
# Fuzzes the picture layer: builds its fuzz targets (tests/fuzz) with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/,
# writes their seeds from the test fixtures, runs every input kept in
# tests/fuzz/regressions/<target>/, then fuzzes each target for a while on a
# copy of its seeds. Fails on any sanitizer report, crash, broken promise,
# decode slower than a second or allocation past the budget; the inputs that
# failed are left in build-fuzz/findings/<target>/. scripts/test.sh runs it
# after the sanitizer tests.
#
#     scripts/fuzz.sh [TARGET...]      all targets when none is named
#
# VANTORA_FUZZ_SECONDS (30) is each target's time; longer runs keep what
# they learn in build-fuzz/work/<target>/ with VANTORA_FUZZ_KEEP=1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is missing; install it with: sudo scripts/deps.sh" >&2
    exit 1
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$probe/probe" 2>"$probe/log"; then
    cat "$probe/log" >&2
    echo "fuzz.sh: clang cannot link libFuzzer (package libclang-rt-14-dev); run: sudo scripts/deps.sh" >&2
    exit 1
fi

seconds=${VANTORA_FUZZ_SECONDS:-30}
all=(paralleljpeg jpegcheck formatcheck exif picturefile colourprofile picturefacts thumbnailcache)
if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=("${all[@]}")
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVANTORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target vantora_fuzzers

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:quarantine_size_mb=64:malloc_context_size=20"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer-leaks.supp:print_suppressions=0"

rm -rf build-fuzz/seeds
build-fuzz/tests/fuzz/vantora-fuzz-seeds build-fuzz/seeds

# Per input: a decode or walk over a second of CPU aborts inside the target
# (tests/fuzz/fuzzsupport.h); -timeout is the backstop in wall time for one
# that never ends or waits for ever. Memory: no decode holds more than
# DecodeBudget::Bytes (128 MB), so one allocation over 400 MB is a header
# believed too far; the process itself (Qt, libheif, the corpus, the
# sanitizers' shadow and their 64 MB quarantine of freed blocks) takes some
# 150 MB to 250 MB besides, hence 800 MB in all.
options=(-timeout=5 -malloc_limit_mb=400 -rss_limit_mb=800)

# The report of a failed run: what went wrong, where, and the input kept.
report() {
    awk '/ERROR: |runtime error|Assertion|==vantora-fuzz==/ { shown = 1 } shown && n < 30 { print; n++ }' "$1"
    grep -E "Test unit written|Running: " "$1" | tail -1
}

for target in "${targets[@]}"; do
    if [ ! -x "build-fuzz/tests/fuzz/fuzz_$target" ]; then
        echo "fuzz.sh: no target named $target (targets: ${all[*]})" >&2
        exit 1
    fi
done

# One target: its regression inputs, then fuzzing on a copy of its seeds.
# Prints "ok" or "FAILED" lines.
fuzzTarget() {
    local target=$1
    local fuzzer=build-fuzz/tests/fuzz/fuzz_$target
    local findings=build-fuzz/findings/$target
    local regressions=tests/fuzz/regressions/$target
    mkdir -p "$findings"

    # Every input that once failed, each run once.
    local regressionsPass=0
    if compgen -G "$regressions/*" >/dev/null; then
        regressionsPass=1
        if ! "$fuzzer" "${options[@]}" -artifact_prefix="$findings/" "$regressions"/* \
            >"$findings/regressions.log" 2>&1; then
            echo "FAILED  $target: an input of $regressions (build-fuzz/findings/$target/regressions.log):"
            report "$findings/regressions.log"
            regressionsPass=0
        else
            echo "ok      $target: $(ls "$regressions" | wc -l) regression inputs"
        fi
    fi

    # Fuzzing, on a copy: new inputs are written to the first corpus folder.
    # The regression inputs join the seeds once they pass (one that fails
    # would only stop the run at once).
    local work=build-fuzz/work/$target
    if [ "${VANTORA_FUZZ_KEEP:-0}" != 1 ]; then
        rm -rf "$work"
    fi
    mkdir -p "$work"
    cp build-fuzz/seeds/"$target"/* "$work"/
    if [ "$regressionsPass" = 1 ]; then
        cp "$regressions"/* "$work"/
    fi
    if ! "$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" >"$findings/fuzz.log" 2>&1; then
        echo "FAILED  $target after fuzzing (build-fuzz/findings/$target/fuzz.log):"
        report "$findings/fuzz.log"
    else
        echo "ok      $target: $(grep -E '^stat::number_of_executed_units' "$findings/fuzz.log" | awk '{print $2}') inputs in ${seconds} s"
    fi
}

# A fuzzer keeps one core busy: the targets run as many at once as there
# are cores, each to a summary of its own, printed in order at the end.
mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n || true
    done
    fuzzTarget "$target" >"build-fuzz/findings/$target.summary" 2>&1 &
done
wait
failed=()
for target in "${targets[@]}"; do
    cat "build-fuzz/findings/$target.summary"
    if grep -q '^FAILED' "build-fuzz/findings/$target.summary"; then
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: failed: ${failed[*]}" >&2
    echo "Add each failing input to tests/fuzz/regressions/<target>/, which every run reads again." >&2
    exit 1
fi
