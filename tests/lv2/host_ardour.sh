#!/usr/bin/env bash
# Ardour, headless through its Lua session tool on the Dummy back end: one run creates a session,
# adds a MIDI track with the plug-in, sets X and Y Level to where a pad drag leaves them (the
# editor writes them to these ports), rolls two seconds and saves; a second run loads the session.
# The saved session must hold both parameters and the plug-in's state block with them. With the
# test X server named, neither run may show a window.
# (Each run opens one session: closing a second session in the same process hangs in Ardour's
# own thread shutdown.) Every run has a time limit. Usage: host_ardour.sh LV2_FOLDER
set -euo pipefail
export LV2_PATH="$1:/usr/lib/lv2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
session="$work/session"

cat >"$work/create.lua" <<LUA
ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy back end")
local s = assert(create_session("$session", "xy", 48000), "no session")
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local tracks = s:new_midi_track(midi, midi, true, ARDOUR.PluginInfo(), nil, nil, 1, "XY",
                                ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local plugin = ARDOUR.LuaAPI.new_plugin(s, "urn:ostrowin:vornex-xy", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "the plug-in was not found")
assert(tracks:front():add_processor_by_index(plugin, 0, nil, true) == 0, "the plug-in was not added")
assert(ARDOUR.LuaAPI.set_processor_param(plugin, 0, 65536), "X Level was not set")
assert(ARDOUR.LuaAPI.set_processor_param(plugin, 4, 12000), "Y Level was not set")
s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(2000000)
print("ROLLED " .. s:transport_sample())
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
assert(s:save_state("", false, false, false, false, false) == 0, "not saved")
print("SAVED")
close_session()
LUA

cat >"$work/load.lua" <<LUA
ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy back end")
local s = assert(load_session("$session", "xy"), "the session did not load")
for track in s:get_tracks():iter() do
  local plugin = track:nth_plugin(0)
  if not plugin:isnil() then
    print("LOADED " .. plugin:name() .. " X Level " .. ARDOUR.LuaAPI.get_processor_param(plugin, 0, true) ..
          " Y Level " .. ARDOUR.LuaAPI.get_processor_param(plugin, 4, true))
  end
end
LUA

# The windows the X server shows (mapped, and their parents mapped).
viewable_windows() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/{print $1}' | while read -r id; do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done | sort
}

run() {
  if [ -n "${VORNEX_TEST_DISPLAY:-}" ]; then
    export DISPLAY=$VORNEX_TEST_DISPLAY
    local before; before=$(viewable_windows)
    timeout -k 5 150 ardour7-lua "$1" >"$2" 2>&1 &
    local pid=$! shown=""
    while kill -0 "$pid" 2>/dev/null; do
      shown+=$(comm -13 <(echo "$before") <(viewable_windows))
      sleep 0.2
    done
    wait "$pid" || { echo "ardour7-lua $(basename "$1") failed or timed out:"; tail -20 "$2"; exit 1; }
    if [ -n "$shown" ]; then echo "ardour7-lua $(basename "$1") showed windows:" $shown; status=1; fi
  elif ! DISPLAY= timeout -k 5 150 ardour7-lua "$1" >"$2" 2>&1; then
    echo "ardour7-lua $(basename "$1") failed or timed out:"; tail -20 "$2"; exit 1
  fi
}

status=0
run "$work/create.lua" "$work/create.log"
grep -E '^(ROLLED|SAVED)' "$work/create.log"
rolled=$(sed -n 's/^ROLLED //p' "$work/create.log")
if [ -z "$rolled" ] || [ "$rolled" -lt 86400 ]; then echo "the transport did not roll 1.8 seconds"; status=1; fi

ardour_file="$session/xy.ardour"
grep -q 'unique-id="urn:ostrowin:vornex-xy"' "$ardour_file" || { echo "no plug-in in the session"; status=1; }
grep -q '<Port symbol="x_level" value="65536"/>' "$ardour_file" || { echo "X Level not saved"; status=1; }
grep -q '<Port symbol="y_level" value="12000"/>' "$ardour_file" || { echo "Y Level not saved"; status=1; }
state=$(find "$session/plugins" -name state.ttl | head -1)
[ -n "$state" ] || { echo "no plug-in state saved"; exit 1; }
# The block's base64 text follows the state key; its parameters start at byte 4.
blob=$(awk '/urn:ostrowin:vornex-xy#state/{on=1} on{print} /\^\^xsd:base64Binary/{if(on) exit}' "$state" |
  tr -d '\n\t ' | sed 's/.*"""\(.*\)""".*/\1/')
bytes=$(echo "$blob" | base64 -d | od -An -tu1 -v | tr -s ' \n' ' ')
echo "state block:$bytes"
set -- $bytes
# Little-endian: 65536 is 0 0 1 0, 12000 is 224 46 0 0; Y Level is the fifth parameter.
if [ $# -ne 70 ] || [ "$1 $2 $3 $4" != "2 0 0 0" ] || [ "$5 $6 $7 $8" != "0 0 1 0" ] ||
   [ "${21} ${22} ${23} ${24}" != "224 46 0 0" ]; then
  echo "the saved state block is not version 2 with X Level 65536 and Y Level 12000"; status=1
fi

run "$work/load.lua" "$work/load.log"
grep '^LOADED' "$work/load.log" || true
grep -Eq '^LOADED Vornex X-Y controller X Level 65536(\.0)? Y Level 12000(\.0)?$' "$work/load.log" ||
  { echo "the session did not load back"; status=1; }
exit $status
