#!/usr/bin/env bash
# vantora --help, --version and an unknown option, with no display at all:
# each answers on the right stream with the right exit code.
set -uo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
# In English, whatever the machine's language.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE LC_ALL=C LANG=C "$program" "$@" >"$out" 2>"$err"
}
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run --help; code=$?
[ $code -eq 0 ] || fail "--help exits $code: $(cat "$err")"
grep -q '^Usage: vantora ' "$out" || fail "--help prints no usage: $(cat "$out")"
[ -s "$err" ] && fail "--help writes to standard error: $(cat "$err")"

run --version; code=$?
[ $code -eq 0 ] || fail "--version exits $code: $(cat "$err")"
grep -qx "Vantora $2" "$out" || fail "--version prints: $(cat "$out")"

run --frobnicate; code=$?
[ $code -eq 2 ] || fail "an unknown option exits $code"
grep -q -- '--frobnicate' "$err" || fail "the unknown option is not named: $(cat "$err")"
grep -q '^Usage: vantora ' "$err" || fail "an unknown option prints no usage"
[ -s "$out" ] && fail "an unknown option writes to standard output: $(cat "$out")"
echo "command line answers without a display"
