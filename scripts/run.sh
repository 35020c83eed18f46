#!/usr/bin/env bash
# Builds the program and starts it on a data folder (DATA, default
# ~/merovald-adatok). A new folder gets the report templates and the
# welcome sound; tables are created by the program at its first start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
data=${DATA:-$HOME/merovald-adatok}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMEROVALD_TESTS=OFF -DMEROVALD_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target merovald

mkdir -p "$data"
for file in "$root"/reports/*.lrf "$root"/resources/start.wav; do
    [ -e "$file" ] || continue
    [ -e "$data/$(basename "$file")" ] || cp "$file" "$data/"
done
cd "$data"
exec "$build/app/merovald" "$@"
