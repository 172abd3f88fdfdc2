#!/usr/bin/env bash
# Builds the Debian package in a configured build folder and checks it: its files against
# packaging/expected-contents.txt, lintian (no error), the desktop entry and the AppStream
# metainfo, then installs it with apt, runs the installed programs once, and removes it
# again, leaving nothing behind. It installs the package system-wide: as root, or through
# sudo when it is available.
#   scripts/check-package.sh [BUILD_DIR]     (build when not given)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:-build}

rm -f "$build"/kavrel_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/kavrel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "check-package: no package was made" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
echo "-- $(basename "$deb")"

echo "-- contents against packaging/expected-contents.txt"
dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$build/package-contents.txt"
diff -u packaging/expected-contents.txt "$build/package-contents.txt"

echo "-- lintian (errors fail; warnings are listed)"
lintian --fail-on error "$deb"

echo "-- desktop entry and AppStream metainfo"
desktop-file-validate data/kavrel.desktop
appstreamcli validate --no-net data/*.metainfo.xml

echo "-- install with apt"
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "check-package: run as root or install sudo" >&2; exit 1; }
    as_root=(sudo "${as_root[@]}")
fi
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "$deb" </dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(/usr/bin/kavrel --version)
echo "$version"
[ "$version" = "kavrel $(dpkg-query -W -f='${Version}' kavrel)" ] ||
    { echo "check-package: kavrel --version and the package's version differ" >&2; exit 1; }
(cd "$work" && /usr/bin/kvl run /usr/share/doc/kavrel/examples/demo.kvls >demo.out)
grep -qx 'vertices 225' "$work/demo.out"
/usr/bin/kvl info "$work/demo.KVL" >"$work/info.out"
cmp "$work/info.out" <(sed -n '/^vertices /,$p' "$work/demo.out")
# The desktop knows the scene type by its signature as well as by its name.
[ -f /usr/share/mime/application/x-kavrel-scene.xml ] ||
    { echo "check-package: the MIME database does not hold the scene type" >&2; exit 1; }
cp "$work/demo.KVL" "$work/no-extension"
if command -v xdg-mime >/dev/null 2>&1; then
    [ "$(xdg-mime query filetype "$work/no-extension")" = application/x-kavrel-scene ]
fi

# The editor on an X display, with the package's dependencies only: it must come up and
# wait in its loop (ended by the timeout) instead of stopping at once for want of the
# platform plugin or a library.
if command -v Xvfb >/dev/null 2>&1; then
    Xvfb :87 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    status=0
    (cd "$work" && env -u WAYLAND_DISPLAY DISPLAY=:87 QT_QPA_PLATFORM=xcb \
        XDG_CONFIG_HOME="$work/configuration" timeout 5 /usr/bin/kavrel demo.KVL) || status=$?
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    [ "$status" -eq 124 ] ||
        { echo "check-package: the installed editor ended with $status on an X display" >&2; exit 1; }
    echo "the installed editor runs on an X display"
fi

echo "-- remove"
"${as_root[@]}" apt-get remove -y -qq kavrel </dev/null
status=$(dpkg-query -W -f='${db:Status-Status}' kavrel 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] ||
    { echo "check-package: kavrel is still $status after removal" >&2; exit 1; }
left=0
while read -r path; do
    case $path in */) continue ;; esac
    if [ -e "$path" ]; then
        echo "check-package: $path is left after removal" >&2
        left=1
    fi
done <packaging/expected-contents.txt
[ -e /usr/share/mime/application/x-kavrel-scene.xml ] &&
    { echo "check-package: the scene type is left in the MIME database" >&2; left=1; }
[ "$left" -eq 0 ]
echo "-- package checked: $top/packaging/expected-contents.txt holds"
