# Sourced by the jalv tests: a work folder, a private JACK server on the dummy driver (no sound
# card) that lives at most SECONDS, and the list `pids` of processes started, each ended by its id
# (and the folder removed) when the test exits. Usage: start_private_jack SECONDS
work=$(mktemp -d)
export JACK_DEFAULT_SERVER="vornex-lv2-$$" JACK_NO_AUDIO_RESERVATION=1
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_private_jack() {
  timeout -k 5 "$1" jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
  pids+=($!)
  if ! timeout -k 2 15 jack_wait -w -t 10 >/dev/null 2>&1; then
    echo "jackd did not start:"; cat "$work/jackd.log"; exit 1
  fi
}
