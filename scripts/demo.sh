#!/usr/bin/env bash
# Installs what is missing, builds, and runs the host program's demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh main --target xyhost vornex_xy
exec build/bin/xyhost --demo "$@"
