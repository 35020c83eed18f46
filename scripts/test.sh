#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs every test
# offscreen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
shared=${MEROVALD_SHARED_DIR:-$root/../shared}

"$root/scripts/packages.sh" test

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The reference dumper and table builder, when the shared folder and Free
# Pascal are here.
dbfdump=""
dbfbuild=""
if [ -d "$shared/tools/tdbf-oracle" ] && command -v fpc >/dev/null; then
    mkdir -p "$build/oracle"
    if [ ! -x "$build/oracle/dbfdump" ]; then
        sh "$shared/tools/tdbf-oracle/build.sh" "$build/oracle" >/dev/null
    fi
    dbfdump="$build/oracle/dbfdump"
    if [ -f "$shared/tools/tdbf-oracle/build-dbfbuild.sh" ]; then
        if [ ! -x "$build/oracle/dbfbuild" ]; then
            sh "$shared/tools/tdbf-oracle/build-dbfbuild.sh" "$build/oracle" >/dev/null
        fi
        dbfbuild="$build/oracle/dbfbuild"
    fi
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMEROVALD_SANITIZE=ON \
      -DMEROVALD_SHARED_DIR="$shared" -DMEROVALD_DBFDUMP="$dbfdump" -DMEROVALD_DBFBUILD="$dbfbuild"
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
