#!/usr/bin/env bash
# Fails when a tracked C++ file is not laid out as .clang-format says.
# To mend: clang-format -i <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "Formatting: every tracked C++ file is as .clang-format says."
