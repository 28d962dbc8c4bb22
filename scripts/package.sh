#!/usr/bin/env bash
# Builds the Debian package vantora_<version>_<arch>.deb and prints its path
# as the last line. Reuses build/ when it is configured (scripts/test.sh
# has just built it); from a clean checkout it builds the program alone in
# build-package/. The package's files are checked by
# scripts/check-package.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ -f build/CMakeCache.txt ]; then
    dir=build
else
    dir=build-package
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVANTORA_BUILD_TESTS=OFF -DVANTORA_BUILD_BENCH=OFF "$@"
fi
cmake --build "$dir" -j"$(nproc)"
rm -f "$dir"/vantora_*.deb
(cd "$dir" && cpack -G DEB) >&2
deb=$(ls "$PWD/$dir"/vantora_*.deb)
echo "$deb"
