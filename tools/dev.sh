#!/usr/bin/env bash
# The two developer commands:
#   tools/dev.sh main   set up, build, and play an example patch in two engine instances
#   tools/dev.sh test   set up, build everything, and run the tests
set -euo pipefail

usage() { echo "usage: tools/dev.sh main|test" >&2; exit 2; }
[ $# -eq 1 ] || usage

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

case "$1" in
    main)
        cmake --build "$build" --target tarvelin-demo
        "$build/tools/tarvelin-demo"
        ;;
    test)
        cmake --build "$build"
        ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"
        ;;
    *)
        usage
        ;;
esac
