#!/usr/bin/env bash
# Every text of the sources has its German translation: lupdate, run on a
# copy of the .ts file, finds no text that is new (unfinished) or gone.
# Usage: translations_complete.sh LUPDATE SOURCE_DIR EFFECT_NAMES_SOURCE TS...
set -euo pipefail
lupdate=$1 sources=$2 effects=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in "$@"; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    "$lupdate" -silent -locations none -no-obsolete -extensions cpp,h "$sources" "$effects" -ts "$copy"
    if grep -q 'type="unfinished"\|type="vanished"\|type="obsolete"' "$copy"; then
        echo "FAIL: $(basename "$ts") lacks translations:"
        grep -B2 'type="unfinished"' "$copy" | grep '<source>' || true
        status=1
    elif ! cmp -s "$ts" "$copy"; then
        echo "FAIL: $(basename "$ts") is not as lupdate writes it (run the vantora_lupdate target):"
        diff "$ts" "$copy" | head -20
        status=1
    fi
done
exit $status
