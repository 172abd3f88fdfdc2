#!/usr/bin/env bash
# The manual pages against the programs' own --help, and the editor's command line answered
# without a display.
#   manual_pages_test.sh SOURCE_DIR KVL_PROGRAM KAVREL_PROGRAM
set -euo pipefail
source_dir=$1
kvl=$2
kavrel=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# The first line after each ".TP" of one section of a page, without its font request and
# roff's escapes, one per line.
page_entries() {
    awk -v section="$2" '
        /^\.SH / { inside = ($0 == ".SH " section); next }
        inside && /^\.TP/ { take = 1; next }
        inside && take { take = 0; print }
    ' "$1" | sed -E 's/^\.(B|BR|BI|I) //; s/\\f[BIRP]//g; s/\\-/-/g; s/"//g; s/ +$//'
}

# kvl: every script command of --help, with its arguments, is an entry of the page's
# command list, in the same order, and nothing else is.
"$kvl" --help | awk '/^Commands:/ { inside = 1; next } inside && /^$/ { exit } inside' |
    sed -E 's/^ +//' >"$work/kvl-help"
[ -s "$work/kvl-help" ] || fail "kvl --help lists no command"
page_entries "$source_dir/docs/man/kvl.1" "SCRIPT COMMANDS" >"$work/kvl-page"
diff -u "$work/kvl-help" "$work/kvl-page" >"$work/kvl-diff" ||
    fail "kvl(1)'s SCRIPT COMMANDS differ from kvl --help: $(cat "$work/kvl-diff")"

# kvl's exit statuses as the page lists them are those --help names.
for status in 0 1 2; do
    page_entries "$source_dir/docs/man/kvl.1" "EXIT STATUS" | grep -qx "$status" ||
        fail "kvl(1) does not list exit status $status"
done

# kavrel: the options of --help are the entries of the page's OPTIONS, in order.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$kavrel" --help >"$work/kavrel-help" \
    2>"$work/kavrel-help-err" || fail "kavrel --help without a display ended with $?"
[ -s "$work/kavrel-help-err" ] && fail "kavrel --help wrote to standard error"
awk '/^Options :/ { inside = 1; next } inside && /^$/ { exit } inside' "$work/kavrel-help" |
    sed -E 's/^ +//; s/  .*//' >"$work/kavrel-options"
[ -s "$work/kavrel-options" ] || fail "kavrel --help lists no option"
page_entries "$source_dir/docs/man/kavrel.1" "OPTIONS" >"$work/kavrel-page"
diff -u "$work/kavrel-options" "$work/kavrel-page" >"$work/kavrel-diff" ||
    fail "kavrel(1)'s OPTIONS differ from kavrel --help: $(cat "$work/kavrel-diff")"

# --version without a display: the project's version, as kvl gives it too.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$kavrel" --version) ||
    fail "kavrel --version without a display ended with $?"
kvl_version=$("$kvl" --version)
[ "$version" = "kavrel ${kvl_version##* }" ] ||
    fail "kavrel --version says \"$version\", kvl --version \"$kvl_version\""

# A wrong command line: status 2, a French reason and the usage on standard error, nothing
# on standard output, and no display needed to say so.
for arguments in "--bogus" "-platform offscreen" "a.KVL b.KVL" "--version a.KVL"; do
    status=0
    # shellcheck disable=SC2086 # the words of each case are meant to split
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$kavrel" $arguments \
        >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "kavrel $arguments ended with $status, not 2"
    [ -s "$work/out" ] && fail "kavrel $arguments wrote to standard output"
    grep -q '^kavrel : usage : kavrel \[FICHIER\]' "$work/err" ||
        fail "kavrel $arguments: no usage line on standard error: $(cat "$work/err")"
done
grep -qx 'kavrel : option inconnue --bogus' <(env -u DISPLAY "$kavrel" --bogus 2>&1) ||
    fail "kavrel --bogus does not name the unknown option"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "manual pages and command lines agree"
