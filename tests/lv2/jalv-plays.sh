#!/usr/bin/env bash
# Plays an LV2 plug-in in jalv on a JACK server of its own (the dummy driver,
# no real-time scheduling) and records one second of its outputs:
#   jalv-plays.sh LV2_FOLDER URI OUT.wav
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: jalv-plays.sh LV2_FOLDER URI OUT.wav" >&2; exit 2; }
folder=$1 uri=$2 out=$3
export JACK_DEFAULT_SERVER="tarvelin-$$" JACK_NO_AUDIO_RESERVATION=1
log=$(mktemp -d)
pids=()

stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$log"
}
trap stop_all EXIT

jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 256 >"$log/jackd" 2>&1 &
pids+=($!)
jack_wait -w -t 20 >/dev/null 2>&1 || { echo "jalv-plays.sh: jackd did not start:" >&2; cat "$log/jackd" >&2; exit 1; }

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
