#!/usr/bin/env bash
# Configures and builds one of the build trees.
#   scripts/build.sh           build/       g++, optimised with debug info (demo, galleries, benchmarks)
#   scripts/build.sh san       build-san/   clang, AddressSanitizer + UBSan, libFuzzer targets
#   scripts/build.sh tsan      build-tsan/  clang, ThreadSanitizer
# Extra arguments are passed to the build step (for example --target xyhost); VORNEX_JOBS caps
# the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-main}
[ $# -gt 0 ] && shift
case "$kind" in
  main) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  san)  dir=build-san; flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORNEX_SANITIZE=address) ;;
  tsan) dir=build-tsan; flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORNEX_SANITIZE=thread) ;;
  *) echo "usage: $0 [main|san|tsan] [build arguments]" >&2; exit 2 ;;
esac
# ccache, when a developer has it, shares compiled objects between trees and checkouts.
if command -v ccache >/dev/null; then
  flags+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DVORNEX_WERROR=ON "${flags[@]}" >/dev/null
fi
cmake --build "$dir" -j "${VORNEX_JOBS:-$(nproc)}" "$@"
