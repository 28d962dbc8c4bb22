#!/usr/bin/env bash
# Installs the Debian 12 packages Vantora needs to build, run and test.
# Needs root when anything is missing; says what to run otherwise.
set -euo pipefail

PACKAGES=(
    # building: the compiler, CMake, Qt (Core, Gui, Widgets, Concurrent, DBus,
    # Sql, Test) and ICU, which the name collation links
    build-essential cmake
    qt6-base-dev
    # the metadata cache: Qt SQL's SQLite driver
    libqt6sql6-sqlite
    libicu-dev
    # the picture types beyond JPEG: HEIC, HEIF and AVIF through libheif (its
    # decoders and the encoders the test pictures are made with come along),
    # WebP and TIFF through Qt's plugins
    libheif-dev qt6-image-formats-plugins
    # JPEG decoding of our own (libjpeg-turbo)
    libjpeg62-turbo-dev
    # colour management: pictures converted to the screen's colours, and
    # the screen's profile read from the X server (xcb)
    liblcms2-dev libxcb1-dev
    # the standard CMYK profile for CMYK pictures without one (Ghostscript's)
    libgs-common
    # ... both found through pkg-config
    pkgconf
    # the tests, the benchmarks and the format check
    libgtest-dev libbenchmark-dev clang-format
    # the fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the
    # sanitizers' runtimes, and llvm-symbolizer for their stack traces
    clang libclang-rt-14-dev llvm
    # the end-to-end tests: a private X server, real input and screenshots
    fonts-dejavu-core xvfb xauth xdotool x11-utils imagemagick
    # ... read as a screen reader reads it (AT-SPI), and a small window
    # manager for maximising and restoring
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 openbox
    # ... and two screens on one X server (xrandr --setmonitor)
    x11-xserver-utils
    # translations: lupdate and lrelease, and Qt's own German texts
    # (qt6-translations-l10n: Debian 12's name for qttranslations6-l10n)
    qt6-l10n-tools qt6-translations-l10n
    # the Debian package (scripts/package.sh): dpkg-shlibdeps for its
    # dependencies, and the validators of the desktop entry, the AppStream
    # data and the package itself
    dpkg-dev file desktop-file-utils appstream lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root, then run this command again:" >&2
    echo "    sudo scripts/deps.sh" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
