#!/usr/bin/env bash
# Installs what is missing, builds, and runs the host program: with a display, the controller in a
# window of its own (its state kept in build/xyhost.state); without one, the scripted demo, and
# the editor it leaves behind drawn to build/gallery/editor.png.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh main --target xyhost vornex_xy
if [[ -n "${DISPLAY:-}" ]]; then
  exec build/bin/xyhost --window --state build/xyhost.state "$@"
fi
mkdir -p build/gallery
exec build/bin/xyhost --demo --render build/gallery/editor.png "$@"
