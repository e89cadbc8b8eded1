#!/usr/bin/env bash
# The checks that go through the built module, run twice: by the Linux tool on
# the Linux module, and under Wine by tarvelin.exe on the Windows module, in a
# Wine prefix made fresh for the run. Every check runs in the platform's own
# folder with the same relative paths, and what it prints and the files it
# writes must be the same bytes on both, the saved states included (with the
# module's VST2-compatible header inside them). Paths the tools print are left
# out; where the module joins a path itself, the platform's separator is
# checked instead.
#   tools/wine-checks.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: tools/wine-checks.sh LINUX_BUILD WINDOWS_BUILD" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
linuxBuild=$(cd "$1" && pwd)
windowsBuild=$(cd "$2" && pwd)
work="$windowsBuild/checks"
builtBundle=plugin/Tarvelin_artefacts/Release/VST3/Tarvelin.vst3
instrumentBundle=plugin/Tarvelin_artefacts/Release/VST3/TarvelinInstrument.vst3

wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# Without Wine's .NET and HTML engines (mscoree, mshtml), wineboot neither
# installs nor offers to download them: the tools need neither.
export WINEPREFIX="$work/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# No display but the ones the pictures start: without DISPLAY, JUCE on Linux
# would open whatever server is at :0 (another test's, say) and die with it,
# so the Linux tool gets a name Xlib refuses.
unset DISPLAY
tool_linux()   { DISPLAY=:none "$linuxBuild/tools/tarvelin" "$@"; }
tool_windows() { "$wine64" "$windowsBuild/tools/tarvelin.exe" "$@"; }

# The Linux tool's snapshot starts a display server of its own.
tool_linux_on_display() { "$linuxBuild/tools/tarvelin" "$@"; }

# Windows programs under Wine show their windows on Wine's X display. Wine's
# desktop takes its display from the first program of a session: one still
# ending (a check's without a display, or a picture's on a display now gone)
# would refuse the windows ("no driver could be loaded"), so it ends first.
tool_windows_on_display() {
    "$wineserver" -w
    bash "$root/tools/with-own-display.sh" "$wine64" "$windowsBuild/tools/tarvelin.exe" "$@"
}

# The inputs, the same files for both platforms.
prepare_folder() {
    local folder="$work/$1"
    mkdir -p "$folder/sources" "$folder/bundles" "$folder/out" "$folder/results"
    cp "$root"/tests/module/{Through,Transpose,Broken,Synth,MidiTiming}.{pd,txt} "$root"/tests/module/TimingNotes.mid "$folder/sources/"
    cp "$root"/examples/{Keeper,StereoGainPan,TempoDelay,PolySynth}.{pd,txt} "$folder/sources/"
    cp "$root"/examples/TestSignal.wav "$root"/examples/TestNotes.mid "$folder/sources/"
    cp "$root"/tests/module/WindowAtLoad.{pd,txt} "$root"/tests/module/Keys.{pd,txt,keys} "$folder/sources/"
    cp -r "$root"/tests/extra "$folder/sources/extra"
    cp -r "$root"/tests/libraries "$folder/sources/libraries"
}

# check PLATFORM NAME ARGUMENTS...: runs the platform's tool in its folder and
# keeps its exit status, its output without the lines naming the bundle or the
# module file, and its warnings without the progress bar. Lines end with a
# line feed (the Windows C library writes text with CR LF). Pd's own lines on
# where it looked for an object's library are left out too: it tries each
# system's library extensions (.so, .pd_linux... or .dll, .m_amd64).
check() {
    check_with "tool_$1" "$@"
}

# check_with TOOL PLATFORM NAME ARGUMENTS...: the same with another way of running the tool.
check_with() {
    local tool=$1 platform=$2 name=$3; shift 3
    local results="$work/$platform/results" status=0
    (cd "$work/$platform" && "$tool" "$@") >"$results/$name.stdout" 2>"$results/$name.stderr" || status=$?
    sed -i -E 's/\r$//; /^  (bundle|module) /d; /^Made /d; /^  All     tried .* and failed$/d' "$results/$name.stdout"
    sed 's/\r$//' "$results/$name.stderr" | tr '\r' '\n' | grep -v '^rendering \[' >"$results/$name.warnings" || true
    rm "$results/$name.stderr"
    echo "exit status $status" >>"$results/$name.stdout"
}

# make_bundle PLATFORM MODULE NAME SOURCE: the plug-in NAME from the patch and
# configuration SOURCE, made by the platform's tool.
make_bundle() {
    (cd "$work/$1" && "tool_$1" new "$3" --patch "sources/$4.pd" --config "sources/$4.txt" --into bundles --module "$2") >/dev/null
}

make_plugins() {
    local platform=$1 module=$2 name
    for name in Through Transpose Broken Keeper StereoGainPan TempoDelay MidiTiming; do
        make_bundle "$platform" "$module" "$name" "$name"
    done
    make_bundle "$platform" "$module" MixedCASEName12 Through
    make_bundle "$platform" "$module" WindowAtLoad WindowAtLoad
    make_bundle "$platform" "$module" Keys Keys

    # Pd's extra objects and abstractions, a plug-in each (Extra-bob and so on).
    local patch
    for patch in "$root"/tests/extra/*.pd; do
        name=$(basename "$patch" .pd)
        name=${name#Play-}
        (cd "$work/$platform" && "tool_$platform" new "Extra-${name//\~/}" --patch "sources/extra/$(basename "$patch")" \
            --config sources/extra/Extra.txt --into bundles --module "$module") >/dev/null
    done

    # The built-in libraries (cyclone, zexy, iemlib, list-abs), a plug-in each.
    for patch in "$root"/tests/libraries/*-*.pd; do
        name=$(basename "$patch" .pd)
        (cd "$work/$platform" && "tool_$platform" new "Library-$name" --patch "sources/libraries/$name.pd" \
            --config sources/extra/Extra.txt --with sources/libraries/Coll-data.txt --into bundles --module "$module") >/dev/null
    done
}

# A renamed module file on its own, with its patch and configuration beside it:
# on Windows a plug-in too. On Linux the same plug-in is a bundle.
make_single_file_plugin() {
    local platform=$1 module=$2 folder="$work/$1/bundles"
    if [ "$platform" = windows ]; then
        cp "$module/Contents/x86_64-win/Tarvelin.vst3" "$folder/Echo.vst3"
        cp "$work/$platform/sources/Through.pd" "$folder/Echo.pd"
        cp "$work/$platform/sources/Through.txt" "$folder/Echo.txt"
    else
        make_bundle "$platform" "$module" Echo Through
    fi
}

run_checks() {
    local platform=$1 builtModule=$2 signal=sources/TestSignal.wav name size

    # Identity: the built module without configuration, renamed copies, a name
    # longer than the part the class IDs take, the single renamed file.
    check "$platform" info-built info "$builtModule"
    sed -i '/can'"'"'t find the configuration file/d' "$work/$platform/results/info-built.stdout"
    for name in Through MixedCASEName12 Echo; do
        check "$platform" "info-$name" info "bundles/$name.vst3"
    done

    # Audio at several block sizes, and a parameter set by the host.
    for size in 1 64 100 512 4096 37,128,5; do
        check "$platform" "audio-blocks-$size" render bundles/Through.vst3 "$signal" "out/through-$size.wav" --blocks "$size" --set 1=0.5
    done
    check "$platform" audio-single-file render bundles/Echo.vst3 "$signal" out/echo.wav --block 256
    check "$platform" audio-StereoGainPan render bundles/StereoGainPan.vst3 "$signal" out/stereo.wav --set 1=-6 --set 2=0.3
    check "$platform" audio-TempoDelay render bundles/TempoDelay.vst3 "$signal" out/tempo.wav --bpm 100 --playing --block 333
    check "$platform" audio-Keeper render bundles/Keeper.vst3 "$signal" out/keeper.wav --set 1=40 --set 2=-3

    # MIDI in and out; the notes' velocity sets a parameter from the patch.
    check "$platform" midi render bundles/Transpose.vst3 "$signal" out/transpose.wav \
        --midi-in sources/TestNotes.mid --midi-out out/transpose.mid --state-out out/transpose.state

    # MIDI at its sample: the notes' steps and their echo at every block size.
    for size in 1 37 64 100 512 1000 4096 100,1,37,1000,64; do
        check "$platform" "midi-timing-$size" render bundles/MidiTiming.vst3 "$signal" "out/timing-$size.wav" \
            --rate 48000 --blocks "$size" --midi-in sources/TimingNotes.mid --midi-out "out/timing-$size.mid"
    done

    # State saved, restored and saved again, with data the patch keeps itself.
    check "$platform" state-save render bundles/Keeper.vst3 "$signal" out/saved.wav --set 1=25 --set 2=-12 --state-out out/saved.state
    check "$platform" state-restore render bundles/Keeper.vst3 "$signal" out/restored.wav --state-in out/saved.state --state-out out/resaved.state
    check "$platform" state-program render bundles/Through.vst3 "$signal" out/program.wav --program 2 --state-out out/program.state

    # Pd's extra objects and abstractions, the built-in libraries; a window the
    # patch computes at load from the rate.
    for name in "$work/$platform"/bundles/Extra-*.vst3 "$work/$platform"/bundles/Library-*.vst3; do
        name=$(basename "$name" .vst3)
        check "$platform" "extra-$name" render "bundles/$name.vst3" "$signal" "out/$name.wav"
    done
    for size in 44100 48000 96000; do
        check "$platform" "rate-$size" render bundles/WindowAtLoad.vst3 "$signal" "out/window-$size.wav" --rate "$size"
    done

    # The console of a faulty configuration and patch.
    check "$platform" console-info info bundles/Broken.vst3
    check "$platform" console-check check bundles/Broken.vst3
}

# The instrument module: renamed copies, notes played without an input, a
# program and the state, and an effect's configuration refused.
make_instrument_plugins() {
    local platform=$1 module=$2
    make_bundle "$platform" "$module" Synth Synth
    make_bundle "$platform" "$module" PolySynth PolySynth
    make_bundle "$platform" "$module" Misplaced Through
}

run_instrument_checks() {
    local platform=$1
    check "$platform" instrument-info-Synth info bundles/Synth.vst3
    check "$platform" instrument-info-PolySynth info bundles/PolySynth.vst3
    check "$platform" instrument-notes render bundles/Synth.vst3 out/synth.wav --length 3 --midi-in sources/TestNotes.mid --blocks 64,100
    check "$platform" instrument-PolySynth render bundles/PolySynth.vst3 out/polysynth.wav --length 3 --midi-in sources/TestNotes.mid --program 2
    check "$platform" instrument-state-save render bundles/Synth.vst3 out/synth-program.wav --length 0.5 --program 3 --state-out out/synth.state
    check "$platform" instrument-state-restore render bundles/Synth.vst3 out/synth-restored.wav --length 0.5 \
        --state-in out/synth.state --state-out out/synth-resaved.state
    check "$platform" instrument-console info bundles/Misplaced.vst3
}

# Each platform restores the state the other one saved.
run_crossed_state() {
    local platform=$1 other=$2
    check "$platform" state-from-other render bundles/Keeper.vst3 sources/TestSignal.wav out/from-other.wav \
        --state-in "../$other/out/saved.state" --state-out out/from-other.state
}

# The editor and its console window in real windows. Text is drawn by each
# system's font rasteriser (FreeType, GDI), so the pictures are compared by
# their sizes; the pictures themselves are kept in pictures/.
take_pictures() {
    local platform=$1 tool=$2 folder="$work/$1/pictures" status=0
    mkdir -p "$folder"
    (cd "$work/$platform" && "$tool" snapshot bundles/StereoGainPan.vst3 pictures/StereoGainPan.png \
        --console pictures/Console.png) >/dev/null 2>"$folder/snapshot.log" || status=$?
    {
        echo "exit status $status"
        png_size "$folder/StereoGainPan.png"
        png_size "$folder/Console.png"
    } >"$work/$platform/results/snapshot-sizes"
    # What the tool said, so that a failure in CI can be read from its log.
    [ "$status" -eq 0 ] || sed 's/^/           /' "$folder/snapshot.log"
}

# The table of keys typed into the editor with the system's keyboard input, one
# process for the whole table: what the patch got for every press and release.
type_key_table() {
    local platform=$1 tool=$2
    mkdir -p "$work/$platform/pictures"
    check_with "$tool" "$platform" keys snapshot bundles/Keys.vst3 pictures/Keys.png \
        --keys "$(paste -sd, "$work/$platform/sources/Keys.keys")"
    # Wine's own processes say so when the display stops after the run.
    sed -i '/^X connection to .* broken (explicit kill or server shutdown)\.$/d' "$work/$platform/results/keys.warnings"
}

# WIDTH x HEIGHT from the PNG header (big-endian, after the signature and "IHDR").
png_size() {
    [ -f "$1" ] || { echo "no $(basename "$1")"; return; }
    od -An -v -tu1 -j16 -N8 "$1" | awk -v name="$(basename "$1")" \
        '{ print name ": " ($1 * 16777216 + $2 * 65536 + $3 * 256 + $4) " x " ($5 * 16777216 + $6 * 65536 + $7 * 256 + $8) }'
}

# The module joins the configuration's paths with the platform's separator.
check_configuration_paths() {
    local platform=$1 folder=$2 separator=$3 output="$work/$1/results/info-built-paths"
    (cd "$work/$platform" && "tool_$platform" info "$builtBundle") | sed 's/\r$//' | grep "can't find the configuration file" >"$output" || true
    printf '  Error   tarvelin can'"'"'t find the configuration file "%s"\n' \
        "$folder${separator}Tarvelin.txt" "$folder${separator}Tarvelin${separator}Tarvelin.txt" | cmp -s - "$output"
}

failures=0

# expect_same FILE OTHER LABEL: counts a failure unless both hold the same bytes.
expect_same() {
    if cmp -s "$1" "$2"; then
        printf '  same     %s\n' "$3"
    else
        printf '  DIFFERS  %s\n' "$3"
        # A text tells how it differs, so that a failure in CI can be read from its log.
        if grep -Iq . "$1" "$2" 2>/dev/null; then
            diff "$1" "$2" | head -n 20 | sed 's/^/           /'
        fi
        failures=$((failures + 1))
    fi
}

compare() {
    local file name
    for file in "$work"/linux/results/* "$work"/linux/out/*; do
        name=${file#"$work/linux/"}
        expect_same "$file" "$work/windows/$name" "$name"
    done
    # The key table's answers, those of the Linux editor's own test.
    expect_same <(cat "$root/tests/module/Keys.expected"; echo "exit status 0") "$work/linux/results/keys.stdout" \
        "results/keys.stdout and tests/module/Keys.expected"
    # A restored state saves as it was saved.
    for name in resaved from-other; do
        expect_same "$work/linux/out/saved.state" "$work/linux/out/$name.state" "out/saved.state and out/$name.state"
    done
    expect_same "$work/linux/out/synth.state" "$work/linux/out/synth-resaved.state" "out/synth.state and out/synth-resaved.state"
}

rm -rf "$work"
mkdir -p "$work"
echo "wine-checks: a fresh Wine prefix in $WINEPREFIX"
"$wine64" wineboot --init >/dev/null 2>&1
"$wineserver" -w

prepare_folder linux
prepare_folder windows
linuxModule="$linuxBuild/$builtBundle"
windowsModule="$windowsBuild/$builtBundle"
# The Windows tool is given the module in a Windows path: Wine's drive Z: is /.
windowsModulePath="Z:${windowsModule//\//\\}"

make_plugins linux "$linuxModule"
make_plugins windows "$windowsModulePath"
make_single_file_plugin linux "$linuxModule"
make_single_file_plugin windows "$windowsModule"
make_instrument_plugins linux "$linuxBuild/$instrumentBundle"
make_instrument_plugins windows "Z:${windowsBuild//\//\\}\\${instrumentBundle//\//\\}"

cp -r "$linuxModule" "$work/linux/"
cp -r "$windowsModule" "$work/windows/"
builtBundle=Tarvelin.vst3
run_checks linux "$builtBundle"
run_checks windows "$builtBundle"
run_instrument_checks linux
run_instrument_checks windows
run_crossed_state linux windows
run_crossed_state windows linux
take_pictures linux tool_linux_on_display
# Wine's own errors are kept in the log of the pictures.
WINEDEBUG=fixme-all take_pictures windows tool_windows_on_display
type_key_table linux tool_linux_on_display
type_key_table windows tool_windows_on_display

echo "wine-checks: Linux and Windows results"
compare

echo "wine-checks: configuration paths joined by the module"
check_configuration_paths linux "$work/linux/Tarvelin.vst3/Contents/$(uname -m)-linux" / && echo "  Linux    /" || { echo "  Linux    WRONG"; failures=$((failures + 1)); }
windowsFolder="Z:${work//\//\\}\\windows\\Tarvelin.vst3\\Contents\\x86_64-win"
check_configuration_paths windows "$windowsFolder" '\' && echo '  Windows  \' || { echo "  Windows  WRONG"; failures=$((failures + 1)); }
echo "wine-checks: product names in the Windows modules' version records"
for module in Tarvelin:TarvelinFx TarvelinInstrument:TarvelinInstrument; do
    product=${module#*:} module=${module%:*}
    found=$(strings -el "$windowsBuild/plugin/Tarvelin_artefacts/Release/VST3/$module.vst3/Contents/x86_64-win/$module.vst3" \
            | grep -A1 -x ProductName | tail -n 1)
    [ "$found" = "$product" ] && echo "  $module.vst3  $product" || { echo "  $module.vst3  WRONG: $found"; failures=$((failures + 1)); }
done
"$wineserver" -k || true

if [ $failures -gt 0 ]; then
    echo "wine-checks: $failures differences (results in $work)" >&2
    exit 1
fi
echo "wine-checks: all the same (results in $work)"
