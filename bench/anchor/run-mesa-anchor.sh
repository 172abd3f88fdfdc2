#!/usr/bin/env bash
# Times Mesa's software OpenGL on the perspective view's workloads, for comparison with
# bench_rm_render run on the same machine at the same time.
#
#   bench/anchor/run-mesa-anchor.sh ANCHOR_DIR [FRAMES]
#
# ANCHOR_DIR holds the anchor program (mesa_bench.cpp and its Makefile); it is copied to a
# scratch folder and built there, never inside the repository. The Debian packages it needs
# are installed first when missing (as root, or through sudo). Prints one CSV line per
# configuration: llvmpipe on the calling thread only (LP_NUM_THREADS=0), back faces culled
# as the engine culls them, on the capacity sphere and on the grid.
set -euo pipefail

anchor=${1:?usage: run-mesa-anchor.sh ANCHOR_DIR [FRAMES]}
frames=${2:-200}

packages=(g++ make libosmesa6-dev libegl-dev libopengl-dev libgl1-mesa-dri)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$anchor"/. "$scratch"/
make -s -C "$scratch" mesa_bench

"$scratch/mesa_bench" --csv-header
for mesh in capacity grid; do
  env -u GALLIUM_DRIVER -u GLIBC_TUNABLES LP_NUM_THREADS=0 \
    "$scratch/mesa_bench" --mesh "$mesh" --cull --frames "$frames" --warmup 20 --csv
done
