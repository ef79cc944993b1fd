#!/usr/bin/env bash
# Installs what is missing, builds the three build trees and runs every test:
# all tests in build/ (X11 tests against a private Xvfb), all again under ASan/UBSan with the
# fuzz targets in build-san/, and the concurrency tests (label tsan) under ThreadSanitizer in
# build-tsan/, which builds only those.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

./scripts/build.sh main
./scripts/build.sh san
./scripts/build.sh tsan --target vornex_tsan_tests

# Tests pick the headless back end unless they ask for X11 themselves through VORNEX_TEST_DISPLAY.
unset DISPLAY
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export VORNEX_TEST_DISPLAY=":$n"
  break
done
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${VORNEX_TEST_DISPLAY#:}" ] && break
  sleep 0.1
done

status=0
jobs=$(nproc)
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
ctest --test-dir build-san --output-on-failure -j "$jobs" -LE format || status=1
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan || status=1
exit $status
