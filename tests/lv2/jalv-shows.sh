#!/usr/bin/env bash
# Opens an LV2 plug-in's editor in jalv.gtk3 on the display DISPLAY names, with
# a JACK server of its own (the dummy driver), and prints where the editor's
# window is on the screen ("X Y") once one of the given size shows inside
# jalv's; it keeps it open for a few seconds more:
#   jalv-shows.sh LV2_FOLDER URI WIDTHxHEIGHT
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: jalv-shows.sh LV2_FOLDER URI WIDTHxHEIGHT" >&2; exit 2; }
folder=$1 uri=$2 size=$3
source "$(dirname "$0")/jack-server.sh"
start_jack_server

LV2_PATH="$folder" jalv.gtk3 -n Shown "$uri" >"$log/jalv" 2>&1 </dev/null &
pids+=($!)

# The editor's own window: unnamed, of its size, with its place on the screen last.
for _ in $(seq 200); do
    found=$(xwininfo -root -tree 2>/dev/null | grep -E "\(has no name\): \(\)  $size\+" | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.1
done
[ -n "$found" ] || { echo "jalv-shows.sh: no window of $size showed:" >&2; xwininfo -root -tree >&2; cat "$log/jalv" >&2; exit 1; }

echo "$found" | awk '{ split ($NF, at, "+"); print at[2], at[3] }'
sleep 5
