#!/usr/bin/env bash
# The two commands of the quick start:
#   scripts/quickstart.sh        installs what is missing, builds, starts the program
#   scripts/quickstart.sh test   installs what is missing, builds, runs every test
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${KAVREL_CMAKE_ARGS:-}
cmake --build build -j "$jobs"

if [ "${1:-}" = "test" ]; then
  ctest --test-dir build --output-on-failure -j "$jobs"
  exit
fi

if [ -x build/src/kavrel ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/src/kavrel
fi
build/tools/kvl/kvl run examples/demo.kvls
