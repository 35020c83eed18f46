#!/usr/bin/env bash
# Installs what is missing, builds the program for use (Release; nothing is
# built again when nothing changed) and starts it on a data folder (DATA,
# default ~/merovald-adatok). A new folder gets the report templates and the
# welcome sound; tables are created by the program at its first start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
data=${DATA:-$HOME/merovald-adatok}

"$root/scripts/packages.sh" run
# Configured once: the build itself configures again when a CMakeLists.txt changes.
if ! grep -qsx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEROVALD_TESTS=OFF -DMEROVALD_BENCH=OFF
fi
cmake --build "$build" -j"$(nproc)" --target merovald

mkdir -p "$data"
for file in "$root"/reports/*.lrf "$root"/resources/start.wav; do
    [ -e "$file" ] || continue
    [ -e "$data/$(basename "$file")" ] || cp "$file" "$data/"
done
cd "$data"
exec "$build/app/merovald" "$@"
