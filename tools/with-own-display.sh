#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own and exits with its status.
#
# The server chooses a free display number itself (-displayfd) and only
# clients holding this run's cookie may connect, so runs in parallel never
# share a display, even by accident. When no server starts, the command does
# not run and the exit status is 1: a display test never runs without one.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: with-own-display.sh COMMAND [ARGUMENT...]" >&2; exit 2; }

startSeconds=${TARVELIN_DISPLAY_START_SECONDS:-120}
dir=$(mktemp -d -t tarvelin-display.XXXXXX)
server=

stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        server=
    fi
    rm -rf "$dir"
}
trap stop_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# One MIT-MAGIC-COOKIE-1 entry of the "wild" family with no display number:
# it matches whatever number the server takes, which is known only once it runs.
{
    printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020'
    head -c 16 /dev/urandom
} > "$dir/auth"
: > "$dir/number"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$dir/auth" \
    3>"$dir/number" 2>"$dir/log" &
server=$!

# The server writes its number and a line feed once it accepts clients.
waited=0
until [ "$(wc -l < "$dir/number")" -ge 1 ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$waited" -ge $((startSeconds * 20)) ]; then
        echo "with-own-display.sh: Xvfb did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
    waited=$((waited + 1))
done

status=0
DISPLAY=":$(cat "$dir/number")" XAUTHORITY="$dir/auth" "$@" || status=$?
exit "$status"
