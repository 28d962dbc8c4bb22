#!/usr/bin/env bash
# Checks a built package (scripts/package.sh) the way a distribution would:
# lintian on the .deb, desktop-file-validate on its desktop entry and
# appstreamcli on its AppStream data. Any error fails.
set -euo pipefail
deb=$(realpath "$1")
cd "$(dirname "$0")/.."
scripts/deps.sh
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/vantora.desktop"
# No network here: the screenshots' addresses are not fetched. appstreamcli
# also fails on warnings (exit 3): the component ID "vantora" is not a
# reverse domain name, which waits for a domain of the project's own.
report=$(appstreamcli validate --no-net --explain "$root/usr/share/metainfo/vantora.metainfo.xml") || true
echo "$report"
if grep -q '^E:' <<<"$report" || ! grep -qE '^(✔|✘ Validation failed: warnings: [0-9]+$)' <<<"$report"; then
    echo "appstreamcli found errors" >&2
    exit 1
fi
# Errors fail; warnings are shown. Run as root in CI, which lintian only
# warns about.
lintian --fail-on error --allow-root --tag-display-limit 0 "$deb"
echo "package checked: $deb"
