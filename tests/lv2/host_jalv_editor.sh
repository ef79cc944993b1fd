#!/usr/bin/env bash
# The editor in jalv on the test X server, under a private JACK server on the dummy driver:
# jalv.gtk3 embeds it in its own window, a press and drag on the pad with real input moves the
# outputs jalv prints and the level ports (jalv's File > Save writes them with the plug-in's
# state), and a picture of jalv's window goes to the gallery; then jalv -s shows it in the editor's own window, where the same drag
# works and a close request from the window manager ends the editor. Every process started here
# has a time limit and is ended by its id.
# Usage: host_jalv_editor.sh LV2_FOLDER WINDOW_TOOL GALLERY_FOLDER
set -euo pipefail
[ -n "${VORNEX_TEST_DISPLAY:-}" ] || { echo "VORNEX_TEST_DISPLAY not set"; exit 77; }
export DISPLAY=$VORNEX_TEST_DISPLAY LV2_PATH="$1:/usr/lib/lv2"
tool=$2
gallery=$3
source "$(dirname "$0")/private_jack.sh"
start_private_jack 120

# The editor's window: named like the plug-in, with no class of its own (jalv's windows have one).
editor_window() {
  xwininfo -root -tree 2>/dev/null | awk '/"Vornex X-Y controller": \(\)/{print $1; exit}'
}
wait_for_editor() {
  for _ in $(seq 100); do
    local id; id=$(editor_window)
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; return; fi
    sleep 0.1
  done
}
# Absolute position of a window's top-left corner.
origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
}
# Press on the pad near its bottom-left corner and drag to near its top-right one.
drag_on_pad() {
  read -r x y < <(origin "$1")
  xdotool mousemove $((x + 30)) $((y + 200)) mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove $((x + 30 + step * 17)) $((y + 200 - step * 17))
    sleep 0.05
  done
  xdotool mouseup 1
}
# The last value jalv printed for an output.
last_output() {
  awk -v name="$1" '$1 == name && $2 == "=" {value = $3} END {printf "%d", value}' "$2"
}
# Clicks at a point of a window.
click_in() {
  read -r x y < <(origin "$1")
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
# jalv.gtk3's File > Save into a new folder, through its dialog (no window manager runs here).
save_state() {
  click_in "$1" 20 12
  sleep 0.5
  click_in "$1" 30 37
  local dialog=""
  for _ in $(seq 50); do
    dialog=$(xwininfo -root -tree | awk '/"Save State"/{print $1; exit}')
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || return 1
  sleep 0.5
  xdotool windowfocus "$dialog"
  sleep 0.2
  xdotool type --delay 10 "$2"
  sleep 0.2
  read -r w h < <(xwininfo -id "$dialog" | awk '/Width/{w=$2} /Height/{h=$2} END{print w, h}')
  click_in "$dialog" $((w - 50)) $((h - 24))
  for _ in $(seq 50); do [ -f "$2/state.ttl" ] && return 0; sleep 0.1; done
  return 1
}
# A port's value in a saved state.
saved_port() {
  awk -v s="\"$1\"" '$0 ~ "lv2:symbol " s {getline; printf "%d", $2}' "$2"
}
quit() {
  kill -INT "$1" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  # jalv 1.6.6 in console mode ends only on a second interrupt once its editor has closed.
  kill -INT "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

status=0

# --- jalv.gtk3: embedded --------------------------------------------------------------------
timeout -k 5 60 jalv.gtk3 --print-controls urn:ostrowin:vornex-xy >"$work/gtk.log" 2>&1 &
gtk=$!
pids+=($gtk)
editor=$(wait_for_editor)
[ -n "$editor" ] || { echo "jalv.gtk3 showed no editor:"; tail -20 "$work/gtk.log"; exit 1; }
host_window=$(xwininfo -root -tree | awk '/"Vornex X-Y controller": \("jalv.gtk3"/{print $1; exit}')
if ! xwininfo -tree -id "$host_window" | grep -q "$editor"; then
  echo "the editor $editor is not inside jalv's window $host_window"; status=1
fi
echo "jalv.gtk3: editor $editor embedded in $host_window"
sleep 1
drag_on_pad "$editor"
sleep 2
mkdir -p "$gallery"
"$tool" png "$host_window" "$gallery/lv2-jalv.png" || { echo "no picture of jalv's window"; status=1; }
after_x=$(last_output x_out "$work/gtk.log")
after_y=$(last_output y_out "$work/gtk.log")
echo "jalv.gtk3: outputs X $after_x and Y $after_y after the drag"
if [ "$after_x" -le 45000 ] || [ "$after_y" -le 45000 ]; then
  echo "the outputs did not follow the pad to its top-right corner"; status=1
fi
if save_state "$host_window" "$work/saved"; then
  x_level=$(saved_port x_level "$work/saved/state.ttl")
  y_level=$(saved_port y_level "$work/saved/state.ttl")
  echo "jalv.gtk3: level ports $x_level and $y_level after the drag"
  if [ "$x_level" -le 45000 ] || [ "$y_level" -le 45000 ]; then
    echo "the editor's level changes did not reach jalv's ports"; status=1
  fi
else
  echo "jalv.gtk3 did not save its state"; status=1
fi
quit "$gtk"

# --- jalv -s: the editor's own window ---------------------------------------------------------
timeout -k 5 60 jalv -s -p urn:ostrowin:vornex-xy </dev/null >"$work/console.log" 2>&1 &
console=$!
pids+=($console)
editor=$(wait_for_editor)
[ -n "$editor" ] || { echo "jalv -s showed no editor:"; tail -20 "$work/console.log"; exit 1; }
if [ "$(xwininfo -id "$editor" -children | awk '/Parent window id/{print $4}')" != "$(xwininfo -root | awk '/Window id/{print $4; exit}')" ]; then
  echo "jalv -s: the editor's window is not a top-level"; status=1
fi
sleep 1
drag_on_pad "$editor"
sleep 2
after_x=$(last_output x_out "$work/console.log")
echo "jalv -s: X output $after_x after the drag"
[ "$after_x" -gt 45000 ] || { echo "jalv -s: the X output did not follow the pad"; status=1; }
"$tool" close "$editor"
for _ in $(seq 30); do
  xwininfo -id "$editor" 2>/dev/null | grep -q 'Map State: IsViewable' || break
  sleep 0.1
done
if xwininfo -id "$editor" 2>/dev/null | grep -q 'Map State: IsViewable'; then
  echo "jalv -s: the editor's window stayed after the close request"; status=1
fi
quit "$console"
if [ -n "$(editor_window)" ]; then echo "a window of the editor is left behind"; status=1; fi
grep -qi 'segmentation\|abort' "$work/gtk.log" "$work/console.log" && { echo "a host crashed"; status=1; }
exit $status
