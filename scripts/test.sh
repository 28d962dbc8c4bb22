#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds the program and
# runs it end to end, makes and checks the Debian package, builds the unit
# tests with the sanitizers and runs them, and fuzzes the picture layer for
# a few minutes. The unit tests are built once, with the sanitizers: they
# check everything the release build's would and more, and building them
# twice took a quarter of the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/check-format.sh
scripts/build.sh -DVANTORA_WARNINGS_AS_ERRORS=ON -DVANTORA_UNIT_TESTS=OFF
# The end-to-end, tool and command-line tests (the unit tests come below).
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The Debian package from the build just made (under a minute) and its validators.
scripts/check-package.sh "$(scripts/package.sh | tail -n 1)"
scripts/test-sanitizers.sh
scripts/fuzz.sh
