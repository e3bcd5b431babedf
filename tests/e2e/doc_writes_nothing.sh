#!/usr/bin/env bash
# A run writes nothing but the documents the user saves: every chooser opened
# (Open, Insert File, Save As), a save, a question, an alert, an input, the
# Replace dialog, the mouse in the text, and not one path written but the
# saved file and its fresh copy beside it (.NAME.ced-XXXXXX). Nothing under
# HOME, nothing under /etc, whoever runs it (root as well).
. "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed"

make_file "$E2E_TMP/dir/a.c" $'int a;\n'
make_file "$E2E_TMP/dir/ins.c" $'int i;\n'
E2E_TRACE="$E2E_TMP/trace" ced_start "$E2E_TMP/dir/a.c"
wait_window a.c
view=$WIN
focus "$view"

# The mouse in the text: a click and a drag, which leave the cursor at the end.
xdotool mousemove --window "$view" 100 100 click 1 mousedown 1 mousemove --window "$view" 200 100 mouseup 1
keys ctrl+o
cancel_chooser "Open File?"
keys ctrl+i
choose_path "Insert File?" "$E2E_TMP/dir/ins.c"
expect_titles "a.c (modified)"
keys ctrl+shift+s
choose_path "Save File As?" b.c
wait_file "$E2E_TMP/dir/b.c" $'int a;\nint i;\n'
expect_titles b.c
focus "$view"
type_text 'x'
keys ctrl+s
wait_file "$E2E_TMP/dir/b.c" $'int a;\nxint i;\n'
# An input and an alert: Go to Line with no number.
keys ctrl+l
answer_input none
dismiss_alert
# The Replace dialog, its fields typed in.
keys ctrl+r
wait_window Replace
focus "$WIN"
type_text 'zz'
keys Tab
type_text 'yy'
keys Escape
wait_gone "$WIN"
focus "$view"
# The question, and a last chooser.
type_text 'y'
keys ctrl+o
answer_choice 2
choose_path "Open File?" "$E2E_TMP/dir/a.c"
expect_titles a.c
focus "$view"
keys ctrl+q
wait_exit 0

# Every call that may write a path: opens for writing or creating, and the
# calls that make, remove, rename, link or change a file. The font library's
# cache (shared by every program on the display, rebuilt when the system's is
# stale) is the system's, not the editor's.
allowed() {
  case $1 in
    "$E2E_TMP/dir/b.c" | "$E2E_TMP/dir/.b.c.ced-"??????) return 0 ;;
    "$HOME/.cache/fontconfig" | "$HOME/.cache/fontconfig/"* | "$HOME/.cache") return 0 ;;
  esac
  return 1
}
writes=$(cat "$E2E_TMP"/trace.* | grep -E \
  '^(open|openat|openat2)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|^(creat|mkdir|mkdirat|rmdir|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|truncate|chmod|fchmodat|chown|lchown|fchownat|utime|utimes|utimensat|futimesat|mknod|mknodat|setxattr|lsetxattr|removexattr|lremovexattr)\(' ||
  true)
[ -n "$writes" ] || fail "the trace holds no write at all: the save was not traced"
bad=
while IFS= read -r call; do
  # The quoted paths of the call, one a line.
  while IFS= read -r path; do
    allowed "$path" || bad+="  $call"$'\n'
  done < <(grep -oE '"([^"\\]|\\.)*"' <<<"$call" | sed 's/^"//; s/"$//')
done <<<"$writes"
[ -z "$bad" ] || fail "ced wrote paths other than the saved file and its copy:"$'\n'"$bad"
grep -q "rename(\"$E2E_TMP/dir/.b.c.ced-" <<<"$writes" || fail "no save renamed its copy over b.c"
left=$(cd "$HOME" && find . -mindepth 1 ! -path './.cache' ! -path './.cache/fontconfig*')
[ -z "$left" ] || fail "ced left files under HOME: $left"
