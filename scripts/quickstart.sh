#!/usr/bin/env bash
# The two commands of the quick start:
#   scripts/quickstart.sh        installs what is missing, builds, starts the program (or,
#                                without a display, runs the kvl demo), then says where
#                                the programs are and how to start the editor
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

status=0
if [ -x build/src/kavrel ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  build/src/kavrel || status=$?
else
  # The demo saves demo.KVL in the folder it runs in: the build tree, not the sources.
  (cd build && tools/kvl/kvl run ../examples/demo.kvls) || status=$?
fi
top=$(pwd)
echo "Programs: $(printf %q "$top/build/src/kavrel") (the editor) and $(printf %q "$top/build/tools/kvl/kvl") (kvl)"
echo "Start the editor: $(printf %q "$top/build/src/kavrel")"
exit "$status"
