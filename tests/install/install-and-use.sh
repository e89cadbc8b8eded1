#!/usr/bin/env bash
# Installs the build under a prefix of its own, makes and checks a plug-in with
# the installed tool from another folder without --module, and uninstalls.
# Usage: install-and-use.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/usr"

# cmake --install rewrites the build's manifest: keep the user's own.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp "$manifest" "$work/manifest"
cmake --install "$build" --prefix "$prefix" >/dev/null
if [ -f "$work/manifest" ]; then cp "$work/manifest" "$manifest"; else rm -f "$manifest"; fi

cd "$work"
# The whole help first: grep -q stops reading at the match, and the tool's
# broken pipe would fail the pipeline now and then.
help=$("$prefix/bin/tarvelin" --help)
grep -qF "$prefix/lib/tarvelin/Tarvelin.vst3" <<<"$help" \
    || { echo "the installed tool does not take the installed module"; exit 1; }
# Found through PATH, as users run it, the tool knows where it lies all the same.
help=$(PATH="$prefix/bin:$PATH" tarvelin --help)
grep -qF "$prefix/lib/tarvelin/TarvelinInstrument.vst3" <<<"$help" \
    || { echo "the tool run through PATH does not name the installed modules"; exit 1; }
! grep -qF "$build" <<<"$help" || { echo "the tool run through PATH names the build folder"; exit 1; }
# An effect without MIDI takes the installed audio effect module.
"$prefix/bin/tarvelin" new Gain --patch "$source/docs/examples/Gain.pd" \
    --config "$source/docs/examples/Gain.txt" --into plugins
cmp "$prefix/lib/tarvelin/TarvelinAudioEffect.vst3/Contents/$(uname -m)-linux/TarvelinAudioEffect.so" \
    "plugins/Gain.vst3/Contents/$(uname -m)-linux/Gain.so"
"$prefix/bin/tarvelin" check --strict plugins/Gain.vst3
[ -f "plugins/Gain.vst3/Contents/Resources/extra/rev3~.pd" ] \
    || { echo "the plug-in made by the installed tool lacks Pd's extra abstractions"; exit 1; }

# An effect with "midiin 1" takes the installed effect module.
"$prefix/bin/tarvelin" new MidiTranspose --patch "$source/examples/MidiTranspose.pd" \
    --config "$source/examples/MidiTranspose.txt" --into plugins
cmp "$prefix/lib/tarvelin/Tarvelin.vst3/Contents/$(uname -m)-linux/Tarvelin.so" \
    "plugins/MidiTranspose.vst3/Contents/$(uname -m)-linux/MidiTranspose.so"

# An instrument's configuration takes the installed instrument module.
"$prefix/bin/tarvelin" new PolySynth --patch "$source/examples/PolySynth.pd" \
    --config "$source/examples/PolySynth.txt" --into plugins
cmp "$prefix/lib/tarvelin/TarvelinInstrument.vst3/Contents/$(uname -m)-linux/TarvelinInstrument.so" \
    "plugins/PolySynth.vst3/Contents/$(uname -m)-linux/PolySynth.so"

# The LV2 modules are installed too: an effect and an instrument from them.
"$prefix/bin/tarvelin" new Gain --patch "$source/docs/examples/Gain.pd" \
    --config "$source/docs/examples/Gain.txt" --format lv2 --into plugins
cmp "$prefix/lib/tarvelin/Tarvelin.lv2/Tarvelin.so" plugins/Gain.lv2/Gain.so
[ -f "plugins/Gain.lv2/Resources/extra/rev3~.pd" ] && [ -f plugins/Gain.lv2/Gain.ttl ] \
    || { echo "the LV2 plug-in made by the installed tool lacks Pd's extra abstractions or its description"; exit 1; }
"$prefix/bin/tarvelin" check --strict plugins/Gain.lv2
"$prefix/bin/tarvelin" new PolySynth --patch "$source/examples/PolySynth.pd" \
    --config "$source/examples/PolySynth.txt" --format lv2 --into plugins
cmp "$prefix/lib/tarvelin/TarvelinInstrument.lv2/TarvelinInstrument.so" plugins/PolySynth.lv2/PolySynth.so

cmake -DPREFIX="$prefix" -P "$source/cmake/Uninstall.cmake" >/dev/null
[ ! -e "$prefix/bin/tarvelin" ] && [ ! -e "$prefix/lib/tarvelin" ] \
    || { echo "uninstalling left files behind"; exit 1; }
echo "installed, used and uninstalled under $prefix"
