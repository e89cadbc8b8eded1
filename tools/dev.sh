#!/usr/bin/env bash
# The developer commands:
#   tools/dev.sh main   set up, build, make the example plug-ins and render audio through them
#   tools/dev.sh test   set up, build everything (the Windows module too), and run the tests
#   tools/dev.sh bench  set up, build the benchmarks and print their figures (docs/performance.md)
#   tools/dev.sh windows  cross-build the Windows module and tool, run the module
#                       checks under Wine and compare them with Linux's
#   tools/dev.sh sanitize   the tests under the sanitizers (build-asan, build-tsan)
#   tools/dev.sh fuzz [target] [runs]   build the fuzz targets with clang and run them (tools/fuzz.sh)
set -euo pipefail

usage() { echo "usage: tools/dev.sh main|test|bench|windows|sanitize|fuzz [target] [runs]" >&2; exit 2; }
[ $# -ge 1 ] || usage

root=$(cd "$(dirname "$0")/.." && pwd)
[ "$1" = fuzz ] && exec bash "$root/tools/fuzz.sh" "${@:2}"
[ $# -eq 1 ] || usage
build="$root/build"

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

# The Windows module and tarvelin.exe, cross-built from the native build's tool.
build_windows() {
    local jobs=${TARVELIN_JOBS:-$(nproc)}
    cmake --build "$build" --target tarvelin -j "$jobs"
    TARVELIN_JOBS=$jobs bash "$root/tools/setup-windows.sh"
    cmake -S "$root" -B "$root/build-windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwToolchain.cmake" -DTARVELIN_NATIVE_BUILD="$build" >/dev/null
    cmake --build "$root/build-windows" -j "$jobs"
}

# Every example becomes a plug-in bundle in the build tree and plays the test
# signal (the MIDI transposer also plays the test notes; the synthesizer, an
# instrument without input, plays the test notes alone).
make_and_render_examples() {
    local tool="$build/tools/tarvelin" out="$build/examples"
    rm -rf "$out"
    mkdir -p "$out/bundles"

    for config in "$root"/examples/*.txt; do
        local name input=("$root/examples/TestSignal.wav") extra=()
        name=$(basename "$config" .txt)
        case "$name" in
            TempoDelay)    extra=(--bpm 100 --playing) ;;
            MidiTranspose) extra=(--midi-in "$root/examples/TestNotes.mid" --midi-out "$out/$name.mid") ;;
            PolySynth)     input=(--length 3); extra=(--midi-in "$root/examples/TestNotes.mid") ;;
        esac

        echo "== $name"
        "$tool" new "$name" --patch "$root/examples/$name.pd" --config "$config" --into "$out/bundles" >/dev/null
        "$tool" render "$out/bundles/$name.vst3" "${input[@]}" "$out/$name.wav" "${extra[@]}"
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
        # The Windows module's checks under Wine are one of the tests.
        cmake -S "$root" -B "$build" -DTARVELIN_WINDOWS_BUILD="$root/build-windows" >/dev/null
        cmake --build "$build"
        build_windows
        ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"
        ;;
    bench)
        # Figures, not tests: the benchmark programs are built only here.
        cmake --build "$build" --target tarvelin-benchmark-programs
        bash "$root/benchmarks/run.sh" "$build"
        ;;
    windows)
        # The Linux tool and module give the results to compare with.
        build_windows
        bash "$root/tools/wine-checks.sh" "$build" "$root/build-windows"
        ;;
    sanitize)
        run_sanitizers
        ;;
    *)
        usage
        ;;
esac
