#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, runs the whole
# test suite, makes and checks the Debian package, then builds the tests
# again with the sanitizers and runs them, and fuzzes the picture layer for
# a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/check-format.sh
scripts/build.sh -DVANTORA_WARNINGS_AS_ERRORS=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The Debian package from the build just made (under a minute) and its validators.
scripts/check-package.sh "$(scripts/package.sh | tail -n 1)"
scripts/test-sanitizers.sh
scripts/fuzz.sh
