#!/usr/bin/env bash
# Many display tests started at once each get a display of their own, which
# no other client may use; a run whose server can't start fails.
#   own-displays.sh WITH_OWN_DISPLAY DISPLAY_TEST_PROGRAM
set -euo pipefail

wrapper=$1 program=$2
runs=32
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Each run notes its display and that a client without its cookie is refused
# (the program's display check fails), then runs one case for real.
for i in $(seq "$runs"); do
    bash "$wrapper" bash -c '
        echo "$DISPLAY" > "$1/display.$2"
        if XAUTHORITY=/dev/null "$3" --gtest_filter=EditorWindow.ItsCloseButtonOnlyTakesItOffTheScreen >/dev/null 2>&1; then
            echo "a client without the cookie was let in on $DISPLAY"; exit 1
        fi
        "$3" --gtest_filter=EditorWindow.ItsCloseButtonOnlyTakesItOffTheScreen > "$1/log.$2" 2>&1
    ' run "$out" "$i" "$program" > "$out/status.$i" 2>&1 &
done

failed=0
for job in $(jobs -p); do
    wait "$job" || failed=$((failed + 1))
done

displays=$(cat "$out"/display.* | sort -u | wc -l)
echo "$runs runs, $failed failed, $displays different displays"
[ "$failed" -eq 0 ] || { cat "$out"/status.* "$out"/log.* 2>/dev/null | tail -40; exit 1; }

# Runs that overlapped in time could not share a number; ones that didn't may reuse one.
[ "$(ls "$out"/display.* | wc -l)" -eq "$runs" ]

# When no server starts, the wrapper fails and the command never runs.
fake="$out/no-server"
mkdir "$fake"
printf '#!/bin/sh\nexit 1\n' > "$fake/Xvfb"
chmod +x "$fake/Xvfb"
if PATH="$fake:$PATH" bash "$wrapper" touch "$out/ran" 2>/dev/null || [ -e "$out/ran" ]; then
    echo "the command ran without a display"; exit 1
fi
echo "without a display server: refused"
