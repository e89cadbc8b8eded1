#!/usr/bin/env bash
# Plays an LV2 plug-in in jalv on a JACK server of its own (the dummy driver,
# no real-time scheduling) and records one second of its outputs:
#   jalv-plays.sh LV2_FOLDER URI OUT.wav
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: jalv-plays.sh LV2_FOLDER URI OUT.wav" >&2; exit 2; }
folder=$1 uri=$2 out=$3
source "$(dirname "$0")/jack-server.sh"
start_jack_server

# jalv reads commands from its input and plays until that ends: a FIFO this
# script keeps open.
mkfifo "$log/commands"
exec 3<>"$log/commands"
LV2_PATH="$folder" jalv -n Played "$uri" <"$log/commands" >"$log/jalv" 2>&1 &
pids+=($!)

for _ in $(seq 100); do
    jack_lsp 2>/dev/null | grep -qx "Played:out_2" && break
    sleep 0.1
done
jack_lsp 2>/dev/null | grep -qx "Played:out_2" || { echo "jalv-plays.sh: jalv did not show the plug-in's ports:" >&2; cat "$log/jalv" >&2; exit 1; }

jack_rec -f "$out" -d 1 -b 16 Played:out_1 Played:out_2 >/dev/null
