#!/usr/bin/env bash
# The quick start's scripts against stand-ins for sudo, apt-get, dpkg-query and cmake, in
# a copy of the scripts under a folder whose name holds a blank.
#   quickstart_test.sh SOURCE_DIR KVL_PROGRAM
set -euo pipefail
source_dir=$1
kvl=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

fake="$work/bin"
mkdir -p "$fake"
# sudo as a default policy runs it: with a reset environment.
cat >"$fake/sudo" <<'SH'
#!/bin/sh
exec env -i PATH="$PATH" "$@"
SH
cat >"$fake/id" <<'SH'
#!/bin/sh
echo 1000
SH
apt_log="$work/apt.log"
cat >"$fake/apt-get" <<SH
#!/bin/sh
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} \$1" >>'$apt_log'
SH
cat >"$fake/dpkg-query" <<'SH'
#!/bin/sh
[ -n "${ALL_INSTALLED:-}" ] && printf 'install ok installed'
exit 0
SH
cat >"$fake/cmake" <<'SH'
#!/bin/sh
exit 0
SH
chmod +x "$fake"/*

# Every package missing, as a user without root: both apt-get calls keep the variable.
PATH="$fake:$PATH" bash "$source_dir/scripts/install-deps.sh" || fail "install-deps failed"
expected=$'DEBIAN_FRONTEND=noninteractive update\nDEBIAN_FRONTEND=noninteractive install'
[ "$(cat "$apt_log")" = "$expected" ] || fail "install-deps through sudo ran: $(cat "$apt_log")"

# The first command of the quick start, in a checkout with a blank in its path, with
# the real kvl and a stand-in editor.
checkout="$work/a checkout"
mkdir -p "$checkout/scripts" "$checkout/examples" "$checkout/build/src" "$checkout/build/tools/kvl"
cp "$source_dir/scripts/quickstart.sh" "$source_dir/scripts/install-deps.sh" "$checkout/scripts/"
cp "$source_dir/examples/demo.kvls" "$checkout/examples/"
ln -s "$kvl" "$checkout/build/tools/kvl/kvl"
printf '#!/bin/sh\necho editor ran\n' >"$checkout/build/src/kavrel"
chmod +x "$checkout/build/src/kavrel"
editor=$(printf %q "$checkout/build/src/kavrel")
tail_expected="Programs: $editor (the editor) and $(printf %q "$checkout/build/tools/kvl/kvl") (kvl)
Start the editor: $editor"

cd "$work"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY ALL_INSTALLED=1 PATH="$fake:$PATH" \
  bash "$checkout/scripts/quickstart.sh") || fail "without a display the quick start failed"
[ "$(printf '%s\n' "$output" | head -n 1)" = "vertices 225" ] || fail "the demo did not print"
[ "$(printf '%s\n' "$output" | tail -n 2)" = "$tail_expected" ] ||
  fail "without a display it ended with: $(printf '%s\n' "$output" | tail -n 2)"
[ -f "$checkout/build/demo.KVL" ] || fail "the demo did not save in the build tree"

output=$(DISPLAY=:99 ALL_INSTALLED=1 PATH="$fake:$PATH" bash "$checkout/scripts/quickstart.sh") ||
  fail "with a display the quick start failed"
[ "$output" = "editor ran
$tail_expected" ] || fail "with a display it printed: $output"

[ "$failures" -eq 0 ] && echo "quick start scripts: all checks passed"
exit "$failures"
