#!/usr/bin/env bash
# Ardour, headless (its Lua session tool, the dummy backend), makes a session
# with an LV2 plug-in made by the tool, its preset "Second" chosen, saves it,
# reopens it and saves it again: the plug-in restored from the session must
# save what it saved at first, the program's data and the parameter's value.
#   ardour-session.sh TOOL FIXTURE_FOLDER
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: ardour-session.sh TOOL FIXTURE_FOLDER" >&2; exit 2; }
tool=$1 fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LV2_PATH="$work/lv2" XDG_CONFIG_HOME="$work/config"

"$tool" new Opened --patch "$fixtures/Opened.pd" --config "$fixtures/Opened.txt" --format lv2 --into "$work/lv2" >/dev/null

cat >"$work/make.lua" <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
Session = create_session ("$work/session", "session", 48000)
local track = Session:new_audio_track (2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, "urn:tarvelin:Opnd:Opened", ARDOUR.PluginType.LV2, "Second")
assert (not plugin:isnil (), "Ardour can't make the plug-in")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "Ardour can't add the plug-in")
Session:save_state ("", false, false, false, false, false)
close_session ()
LUA

cat >"$work/reopen.lua" <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
Session = load_session ("$work/session", "session")
assert (Session, "Ardour can't open the session")
Session:save_state ("again", false, false, false, false, false)
close_session ()
LUA

ardour7-lua "$work/make.lua" >"$work/make.log" 2>&1 || { echo "ardour-session.sh: making the session failed:" >&2; cat "$work/make.log" >&2; exit 1; }
ardour7-lua "$work/reopen.lua" >"$work/reopen.log" 2>&1 || { echo "ardour-session.sh: reopening it failed:" >&2; cat "$work/reopen.log" >&2; exit 1; }

# The state the reopened session saved: the plug-in's own, base64 in state.ttl.
stateDir=$(grep -o 'state-dir="[^"]*"' "$work/session/again.ardour" | head -n 1 | cut -d '"' -f 2)
state=$(find "$work/session/plugins" -path "*/$stateDir/state.ttl" | head -n 1)
[ -n "$state" ] || { echo "ardour-session.sh: the reopened session saved no state of the plug-in" >&2; exit 1; }
saved=$(sed -n '/"""/,/"""/p' "$state" | tr -d '\n\t' | sed 's/.*"""\(.*\)""".*/\1/' | base64 -d | tr -d '\0')

# Program 2 keeps 2/8 in the patch's data; the patch's loadbang set Gain to 0.5 of 0 to 2.
for expected in 'float1="0.25"' 'param1="0.25"'; do
    grep -qF "$expected" <<<"$saved" || { echo "ardour-session.sh: the saved state lacks $expected: $saved" >&2; exit 1; }
done
echo "ardour-session.sh: the reopened session saved $saved"
