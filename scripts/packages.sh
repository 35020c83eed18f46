#!/usr/bin/env bash
# The Debian 12 packages the project needs, in one list, and the one place
# that installs them. Each argument names a use: `run` (build and start the
# program), `test` (build and run the tests) or `fuzz` (the fuzz targets);
# every use needs the `run` packages too. Only missing packages are
# installed: apt-get runs as root, or through sudo for another user; where
# neither can be done, the script names the missing packages and stops.
set -euo pipefail

# use:package, with what each group is for.
packages=(
    # Compiler, CMake, Ninja; Qt 6 Widgets, PrintSupport and Test with the
    # offscreen, xcb and CUPS plugins.
    run:build-essential run:cmake run:ninja-build run:qt6-base-dev
    # Hungarian texts in Qt's own dialogs; every Hungarian letter on screen
    # and in PDFs; `play` for the welcome sound.
    run:qt6-translations-l10n run:fonts-dejavu-core run:sox
    # PDFs read back; a private print queue.
    test:poppler-utils test:cups test:cups-client test:cups-filters
    # Free Pascal with its database units, for the reference dBase reader.
    test:fp-compiler test:fp-units-rtl test:fp-units-fcl test:fp-units-db
    # clang with libFuzzer.
    fuzz:clang fuzz:libclang-rt-14-dev
)

for use in "$@"; do
    case "$use" in
        run | test | fuzz) ;;
        *) set -- ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: $0 run|test|fuzz ..." >&2
    exit 2
fi
uses=" run $* "

wanted=()
for entry in "${packages[@]}"; do
    case "$uses" in
        *" ${entry%%:*} "*) wanted+=("${entry#*:}") ;;
    esac
done

if ! command -v dpkg-query >/dev/null; then
    echo "Not a Debian system: make sure these packages (or their like) are installed: ${wanted[*]}" >&2
    exit 0
fi

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
    [ "${status:0:2}" = "ii" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cannot_install() {
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root, then start again:" >&2
    echo "    apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || cannot_install
    as_root=(sudo)
fi
echo "Installing the missing packages: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || cannot_install
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
    || cannot_install
