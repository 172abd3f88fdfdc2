#!/usr/bin/env bash
# kvl's bash completion, as bash-completion loads it (extglob on), in a folder of scene,
# script and other files; scene files in any letter case, as the open dialog takes them.
#   kvl_completion_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

shopt -s extglob # as bash-completion has it
# shellcheck source=/dev/null
source "$source_dir/data/kvl.bash-completion"
cd "$work" || exit 1
mkdir scenes
touch a.KVL b.kvl c.Kvl demo.kvls notes.txt scenes/d.KVL

# The completions of the line's last word, sorted, on one line.
complete_line() {
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kvl
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

while IFS='|' read -r line expected; do
    got=$(complete_line "$line")
    [ "$got" = "$expected" ] || fail "\"$line\": got \"$got\", expected \"$expected\""
done <<'CASES'
kvl |--help --version convert info run
kvl r|run
kvl --v|--version
kvl info |a.KVL b.kvl c.Kvl scenes
kvl info scenes/|scenes/d.KVL
kvl info a.KVL |
kvl run |a.KVL b.kvl c.Kvl demo.kvls notes.txt scenes
kvl run d|demo.kvls
kvl convert a.KVL |a.KVL b.kvl c.Kvl demo.kvls notes.txt scenes
kvl convert a.KVL out.ply --|--format --from --raw-axes --to
kvl convert a.KVL out.ply --to |glb gltf kvl obj off ply ply-ascii stl stl-ascii
kvl convert a b --from p|ply ply-ascii
kvl unknown |
CASES

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "kvl's completion completes"
