#!/usr/bin/env bash
# jalv runs the plug-in under a private JACK server on the dummy driver (no sound card): the X and
# Y outputs must change while the point glides, and the MIDI controller messages must reach JACK.
# Every process started here has a time limit and is ended by its id. Usage: host_jalv.sh LV2_FOLDER
set -euo pipefail
export LV2_PATH="$1:/usr/lib/lv2"
source "$(dirname "$0")/private_jack.sh"
start_private_jack 90
timeout -k 5 60 jack_midi_dump >"$work/midi.log" 2>&1 &
pids+=($!)

# The glide starts only once the MIDI output is connected, so a loaded machine that connects late
# loses nothing: jalv's console sets the X level then, and prints the output controls when asked
# ("monitors"); its input ends three seconds later, and jalv with it.
(for _ in $(seq 150); do [ -e "$work/connected" ] && break; sleep 0.1; done
 echo "set x_level 65536"
 for _ in $(seq 12); do sleep 0.25; echo monitors; done) |
  timeout -k 5 30 jalv -n vornexxy -x -c y_level=65536 -c channel=3 urn:ostrowin:vornex-xy \
    >"$work/jalv.log" 2>&1 &
jalv_pid=$!
pids+=($jalv_pid)
for _ in $(seq 100); do
  jack_lsp 2>/dev/null | grep -q '^vornexxy:midi_out$' && jack_lsp 2>/dev/null | grep -q '^midi-monitor:input$' && break
  sleep 0.1
done
jack_connect vornexxy:midi_out midi-monitor:input
touch "$work/connected"
wait "$jalv_pid" || { echo "jalv failed:"; cat "$work/jalv.log"; exit 1; }

status=0
x_values=$(grep -o 'x_out = [0-9]*' "$work/jalv.log" | awk '{print $3}' | uniq)
echo "X output as jalv printed it:" $x_values
if [ "$(echo "$x_values" | wc -l)" -lt 4 ] || [ "$(echo "$x_values" | sort -n -c 2>&1)" != "" ]; then
  echo "the X output did not rise through four values"; status=1
fi
# Channel 3: status b2; controller 16 (0x10) for X.
cc=$(grep -Ec '^ *[0-9]+: b2 10 ' "$work/midi.log" || true)
echo "X controller messages on channel 3 seen by JACK: $cc"
if [ "$cc" -lt 20 ]; then
  echo "too few controller messages reached JACK:"; head -20 "$work/midi.log"; status=1
fi
if grep -Eq '^ *[0-9]+: b[013-9a-f] ' "$work/midi.log"; then
  echo "messages on another channel:"; grep -E '^ *[0-9]+: b[013-9a-f] ' "$work/midi.log" | head; status=1
fi
exit $status
