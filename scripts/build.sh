#!/usr/bin/env bash
# Configures and builds Vantora in build/ (Release); leaves build/app/ ready to run.
# Arguments go to cmake (scripts/test.sh turns warnings into errors).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANTORA_UNIT_TESTS=ON "$@"
cmake --build build -j"$(nproc)"
