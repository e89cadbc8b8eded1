# Sourced by the LV2 host scripts: a JACK server of the script's own (the dummy
# driver, no real-time scheduling), and the processes it starts, all stopped
# when the script exits.
export JACK_DEFAULT_SERVER="tarvelin-$$" JACK_NO_AUDIO_RESERVATION=1
log=$(mktemp -d)
pids=()

stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$log"
}
trap stop_all EXIT

start_jack_server() {
    jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 256 >"$log/jackd" 2>&1 &
    pids+=($!)
    jack_wait -w -t 20 >/dev/null 2>&1 || { echo "$(basename "$0"): jackd did not start:" >&2; cat "$log/jackd" >&2; exit 1; }
}
