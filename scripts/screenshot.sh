#!/usr/bin/env bash
# Starts the built editor on a virtual X screen, optionally drives it, and saves a picture
# of the whole screen. Each step is an xdotool key name ("alt+v", "Return") or a click at
# a screen position ("click:640,208").
#   scripts/screenshot.sh OUT.png [STEP ...]
# Needs a build in build/ (scripts/quickstart.sh makes one).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/screenshot.sh OUT.png [STEP ...]}
shift
out=$(realpath -m "$out")

need=()
for p in xvfb xauth x11-apps imagemagick xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  # sudo resets the environment, so the variable is set by env on the far side of it.
  run=(env DEBIAN_FRONTEND=noninteractive)
  [ "$(id -u)" -ne 0 ] && run=(sudo "${run[@]}")
  "${run[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" </dev/null
fi

export KEYS="$*" OUT="$out"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  build/src/kavrel & pid=$!
  sleep 2
  for step in $KEYS; do
    case "$step" in
      click:*) xy=${step#click:}; xdotool mousemove "${xy%,*}" "${xy#*,}" click 1 ;;
      *) xdotool key --delay 150 "$step" ;;
    esac
    sleep 0.4
  done
  sleep 1
  xwd -root -silent | convert xwd:- "$OUT"
  kill $pid 2>/dev/null || true
'
echo "$out"
