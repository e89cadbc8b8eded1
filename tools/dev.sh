#!/usr/bin/env bash
# The developer commands:
#   tools/dev.sh main   set up, build, make the example plug-ins and render audio through them
#   tools/dev.sh test   set up, build everything, and run the tests
#   tools/dev.sh sanitize   the tests under the sanitizers (build-asan, build-tsan)
set -euo pipefail

usage() { echo "usage: tools/dev.sh main|test|sanitize" >&2; exit 2; }
[ $# -eq 1 ] || usage

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

# Every example becomes a plug-in bundle in the build tree and plays the test
# signal (the MIDI transposer also plays the test notes).
make_and_render_examples() {
    local tool="$build/tools/tarvelin" out="$build/examples"
    rm -rf "$out"
    mkdir -p "$out/bundles"

    for config in "$root"/examples/*.txt; do
        local name extra=()
        name=$(basename "$config" .txt)
        case "$name" in
            TempoDelay)    extra=(--bpm 100 --playing) ;;
            MidiTranspose) extra=(--midi-in "$root/examples/TestNotes.mid" --midi-out "$out/$name.mid") ;;
        esac

        echo "== $name"
        "$tool" new "$name" --patch "$root/examples/$name.pd" --config "$config" --into "$out/bundles" >/dev/null
        "$tool" render "$out/bundles/$name.vst3" "$root/examples/TestSignal.wav" "$out/$name.wav" "${extra[@]}"
        ls -l "$out/$name".*
        "$tool" info "$out/bundles/$name.vst3" | sed -n '/^Console/,$p'
    done
}

# The whole suite under AddressSanitizer with UndefinedBehaviorSanitizer and
# LeakSanitizer (gcc), then the concurrency tests under ThreadSanitizer (clang,
# whose annotations the moodycamel queues understand). tests/sanitizers/ holds
# the options and the suppressions; any report fails a test, and so the command.
# TARVELIN_JOBS limits the parallel jobs (all cores by default).
run_sanitizers() {
    local jobs=${TARVELIN_JOBS:-$(nproc)}
    cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DTARVELIN_SANITIZE=address >/dev/null
    cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DTARVELIN_SANITIZE=thread -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$root/build-asan" -j "$jobs"
    ctest --test-dir "$root/build-asan" --output-on-failure --no-tests=error -j "$jobs"
    cmake --build "$root/build-tsan" -j "$jobs"
    ctest --test-dir "$root/build-tsan" --output-on-failure --no-tests=error -j "$jobs" -L concurrency
}

case "$1" in
    main)
        cmake --build "$build" --target tarvelin
        make_and_render_examples
        ;;
    test)
        cmake --build "$build"
        ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"
        ;;
    sanitize)
        run_sanitizers
        ;;
    *)
        usage
        ;;
esac
