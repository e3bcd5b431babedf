# shellcheck shell=bash
# End-to-end harness: drives the real ced binary under an X server of its own.
#
# A scenario is a bash script tests/e2e/NAME.sh that sources this file first:
#
#     #!/usr/bin/env bash
#     # Ctrl+S writes what was typed.
#     . "$(dirname "$0")/lib.sh"
#     make_file "$E2E_TMP/a.c" ''
#     ced_start "$E2E_TMP/a.c"
#     wait_window a.c; focus "$WIN"
#     type_text $'int x;\n'
#     keys ctrl+s
#     wait_file "$E2E_TMP/a.c" $'int x;\n'
#
# CTest runs it as `bash NAME.sh CED_BINARY WM_CLOSE_HELPER SELECTION_OWNER`
# (the CED, E2E_WM_CLOSE and E2E_SELECTION_OWNER variables serve when the
# arguments are absent). Sourcing this
# file starts a private Xvfb (DISPLAY is exported), makes a fresh HOME and a
# temporary folder, and arranges that on exit the editor, the clipboard server
# and the X server are stopped and the folder removed (kept when E2E_KEEP=1).
# Each scenario thus owns its display, and scenarios run in parallel.
#
# Every wait is bounded by E2E_TIMEOUT seconds (default 5). Any failed check
# calls `fail`, which prints the message, the editor's visible windows and its
# output, and ends the scenario with status 1 (from a $(...) too). The ERR trap
# reports any other failing command with its line. The editor's stdout and
# stderr go to $E2E_TMP/ced.log; its working directory is $E2E_TMP.
#
# CED may be a build with AddressSanitizer and UBSan: any report of theirs in
# the editor's output fails the scenario, however it went otherwise.
#
# Variables
#   E2E_TMP            the scenario's temporary folder (also HOME is inside it)
#   E2E_CONTEXT        set by a scenario: added to every failure message (a seed, say)
#   CED_PID            the running editor's process id (set by ced_start)
#   WIN, DIALOG        set by wait_window and wait_dialog
#
# The program
#   ced_start [ARG...]         starts ced with the arguments; sets CED_PID; with
#                              E2E_MEMORY_KB set, its address space is bounded to that;
#                              with E2E_TRACE=PREFIX set, strace writes every call that
#                              names a path, one file PREFIX.TID a thread
#   sanitizer_build            true when CED is built with AddressSanitizer
#   wait_exit [STATUS]         waits for ced to end; checks its exit status (default 0)
#   expect_running             fails when ced has ended
#
# Windows (ids are decimal X window ids of ced's visible windows)
#   ced_windows                ids of all visible windows, one a line
#   window_title W             the title of window W
#   is_modal W                 true when W has _NET_WM_STATE_MODAL (dialogs, file chooser)
#   ced_titles                 titles of the visible non-modal windows (views, Replace
#                              dialogs), sorted, one a line
#   expect_titles [T...]       waits until ced_titles is exactly the given titles (any order);
#                              no titles: no such window at all
#   wait_window TITLE          waits for a visible window titled TITLE; sets WIN
#   windows_titled TITLE       ids of the visible windows titled TITLE
#   second_view TITLE          in the only view, titled TITLE, opens a second with Alt+V;
#                              sets FIRST and SECOND to the two views' ids
#   wait_gone W                waits until window W is no longer visible
#   focus W                    gives W the X focus and raises it (keys go to the focus)
#   wm_close W                 asks W to close as a window manager's close button does
#
# Keys and text (to the focused window)
#   keys KEY...                xdotool key names: ctrl+s, alt+v, Escape, Return, shift+Tab
#   type_text TEXT             types ASCII TEXT; each newline is sent as Return
#
# Dialogs
#   (The answering functions below give the focus back afterwards to the window
#   that had it, as a window manager would. wait_dialog alone leaves the focus on
#   the dialog.)
#   wait_dialog                waits for a modal dialog (titled "ced"); sets DIALOG, focuses it
#   expect_no_dialog           fails when a modal dialog is showing
#   answer_choice N            answers the three-button question with button N (0, 1, 2 as
#                              passed to the question: for the unsaved-changes question
#                              0 "Cancel", 1 "Save", 2 "Discard"); waits until it is gone
#   dismiss_alert              closes an alert or message with Return
#   answer_input TEXT          replaces the input dialog's text with TEXT and presses Return
#   cancel_input               closes the input dialog with Escape
#   choose_path TITLE PATH     in the file chooser titled TITLE ("Open File?", "Save File
#                              As?", "Insert File?"), types PATH over the field's text and
#                              accepts it with Return; waits until the chooser is gone
#   paste_path TITLE PATH      the same, with PATH pasted from the clipboard
#   cancel_chooser TITLE       closes that chooser with Escape
#
# Clipboard (CLIPBOARD selection)
#   clip_set TEXT              owns the clipboard with TEXT until someone else takes it
#   clip_get                   prints the clipboard's text (nothing when unowned)
#   wait_clip TEXT             waits until the clipboard holds exactly TEXT
#
# Selections of any size (SELECTION is clipboard or primary)
#   xclip_own SELECTION FILE   xclip owns SELECTION with FILE's bytes (replaces clip_set's server)
#   owner_start ARG...         tests/e2e/selection_owner owns a selection as its arguments say
#                              (see its usage); waits until it does; sets OWNER_PID
#   wait_file_as PATH WANT     waits until the file PATH holds exactly the bytes of the file WANT
#
# Files
#   make_file PATH CONTENT     writes CONTENT (exact bytes, printf '%s') to PATH
#   wait_file PATH CONTENT     waits until PATH holds exactly CONTENT
#   expect_file PATH CONTENT   checks now that PATH holds exactly CONTENT
#   make_numbered_file PATH N  writes N bytes of numbered lines (no two alike) to PATH
#
# Screenshots (PPM files; coordinates are relative to the window)
#   screenshot W FILE          raises W and grabs it until two grabs in a row agree
#   pixel FILE X Y             prints the colour at X,Y as R,G,B (0-255)
#   count_colour FILE R,G,B [WxH+X+Y]
#                              prints how many pixels (of the region) have that colour
#
# Text in screenshots: where it lies is found in the pixels, never assumed, since
# fonts and their metrics differ from machine to machine. Boxes are WxH+X+Y.
#   text_area FILE             the text area: the longest run of rows, then of columns,
#                              mostly in the screenshot's commonest colour (its background)
#   text_background FILE       that colour, as R,G,B
#   text_lines FILE            the lines of ink in the text area from the top, one box a
#                              line: each run of rows that hold ink, as wide as the area
#   text_stretches FILE LINE   the stretches of ink on text line LINE (from 0), from the
#                              left, one box a line: runs of columns that hold ink, split
#                              where a gap is at least as wide as the line is tall (a tab
#                              or a few spaces, not the gaps between letters)
#   ink FILE R,G,B [BOX]       how much of the colour is drawn (in the box), in pixels: a
#                              pixel that is the background blended with the colour counts
#                              for the share of the colour in it (1 when it is the colour)

set -eEuo pipefail

E2E_CED=${1:-${CED:-}}
E2E_WM_CLOSE=${2:-${E2E_WM_CLOSE:-}}
E2E_SELECTION_OWNER=${3:-${E2E_SELECTION_OWNER:-}}
E2E_TIMEOUT=${E2E_TIMEOUT:-5}
E2E_NAME=$(basename "$0" .sh)
E2E_MAIN=$$
CED_PID=
WIN=
DIALOG=
E2E_CLIP_PID=
OWNER_PID=
E2E_FAILED=0

# Prints the message with what the editor showed and said, and ends the scenario.
fail() {
  # Only the first failure is reported; a $(...) that fails also stops the scenario.
  if [ "$BASH_SUBSHELL" -gt 0 ]; then
    echo "FAIL ($E2E_NAME): $*${E2E_CONTEXT:+ [$E2E_CONTEXT]}" >&2
    kill -USR1 "$E2E_MAIN"
    exit 1
  fi
  [ "$E2E_FAILED" -eq 1 ] && exit 1
  E2E_FAILED=1
  echo "FAIL ($E2E_NAME): $*${E2E_CONTEXT:+ [$E2E_CONTEXT]}" >&2
  e2e_report >&2
  exit 1
}

# What the scenario's failure message is followed by.
e2e_report() {
  local w
  if [ -n "$CED_PID" ] && [ -n "${DISPLAY:-}" ]; then
    echo "visible windows of ced:"
    for w in $(ced_windows); do
      echo "  $w '$(window_title "$w")'$(is_modal "$w" && echo ' (modal)')"
    done
  fi
  if e2e_sanitizer_report >/dev/null; then
    echo "ced output, from the sanitizer's report on:"
    e2e_sanitizer_report | sed 's/^/  /'
  elif [ -s "$E2E_TMP/ced.log" ]; then
    echo "ced output:"
    sed 's/^/  /' "$E2E_TMP/ced.log" | tail -n 40
  fi
  [ "${E2E_KEEP:-0}" = 1 ] && echo "kept $E2E_TMP"
  return 0
}

# The first lines of a sanitizer's report in the editor's output, if any.
e2e_sanitizer_report() {
  [ -s "$E2E_TMP/ced.log" ] || return 1
  grep -q -E "$E2E_SANITIZER_REPORT" "$E2E_TMP/ced.log" || return 1
  grep -E -A 30 "$E2E_SANITIZER_REPORT" "$E2E_TMP/ced.log" | head -n 40
}
E2E_SANITIZER_REPORT='ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:'

e2e_cleanup() {
  local status=$?
  trap - ERR
  set +e
  if [ -n "$CED_PID" ] && [ ! -e "$E2E_TMP/ced.status" ]; then
    kill "$CED_PID" 2>/dev/null
    e2e_poll_quietly 2 test -e "$E2E_TMP/ced.status" || kill -KILL "$CED_PID" 2>/dev/null
  fi
  if [ "$status" -eq 0 ] && e2e_sanitizer_report >/dev/null; then
    echo "FAIL ($E2E_NAME): the sanitizers reported a fault in ced${E2E_CONTEXT:+ [$E2E_CONTEXT]}:" >&2
    e2e_sanitizer_report | sed 's/^/  /' >&2
    status=1
  fi
  [ -n "$E2E_CLIP_PID" ] && kill "$E2E_CLIP_PID" 2>/dev/null
  [ -n "$OWNER_PID" ] && kill "$OWNER_PID" 2>/dev/null
  stop_xserver
  if [ "${E2E_KEEP:-0}" != 1 ]; then rm -rf "$E2E_TMP"; fi
  [ "$status" -eq 0 ] && echo "PASS ($E2E_NAME)"
  exit "$status"
}

# The time in milliseconds, for bounded waits.
e2e_now() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}

# Runs the command until it succeeds, for at most SECONDS; returns its last status.
e2e_poll_quietly() {
  local seconds=$1
  shift
  local deadline=$(($(e2e_now) + seconds * 1000))
  while true; do
    "$@" && return 0
    [ "$(e2e_now)" -ge "$deadline" ] && return 1
    sleep 0.03
  done
}

# Like e2e_poll_quietly with E2E_TIMEOUT, but stops at once when ced has ended
# (unless the wait is for that).
e2e_poll() {
  local deadline=$(($(e2e_now) + E2E_TIMEOUT * 1000))
  while true; do
    "$@" && return 0
    if [ -n "$CED_PID" ] && [ -e "$E2E_TMP/ced.status" ]; then
      "$@" && return 0
      fail "ced exited with status $(cat "$E2E_TMP/ced.status") while waiting for: $*"
    fi
    [ "$(e2e_now)" -ge "$deadline" ] && return 1
    sleep 0.03
  done
}

# Shows a byte string readably in failure messages.
e2e_quote() {
  local q
  printf -v q '%q' "$1"
  echo "$q"
}

# ---- set-up -----------------------------------------------------------------

if [ -z "$E2E_CED" ] || [ ! -x "$E2E_CED" ]; then
  echo "FAIL ($E2E_NAME): usage: $0 CED_BINARY WM_CLOSE_HELPER (no ced binary at '$E2E_CED')" >&2
  exit 1
fi
for tool in Xvfb xdotool xprop xclip import convert; do
  command -v "$tool" >/dev/null || {
    echo "FAIL ($E2E_NAME): $tool is not installed" >&2
    exit 1
  }
done

# shellcheck source=../../scripts/common.sh
. "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/common.sh"

E2E_TMP=$(mktemp -d "/tmp/ced-e2e-$E2E_NAME-XXXXXX")
trap e2e_cleanup EXIT
# A failure inside a $(...) signals the scenario's own shell.
trap 'E2E_FAILED=1; e2e_report >&2; exit 1' USR1
trap 'exit 1' TERM INT
trap 'fail "command failed (status $?) at line $LINENO: $BASH_COMMAND"' ERR
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
export LC_ALL=C.UTF-8
unset XAUTHORITY
# A sanitizer build stops at its first report; leaks at the end are not looked for.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The machine's own font set-up, but glyphs edged in grey, never in the colour
# fringes of subpixel rendering: a pixel of a glyph is then its colour blended
# with the background, as the screenshot helpers below expect.
cat >"$E2E_TMP/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">${FONTCONFIG_FILE:-/etc/fonts/fonts.conf}</include>
  <match target="font"><edit name="rgba" mode="assign"><const>none</const></edit></match>
</fontconfig>
FONTS
export FONTCONFIG_FILE="$E2E_TMP/fonts.conf"
start_xserver || fail "could not start Xvfb"

# ---- the program ------------------------------------------------------------

ced_start() {
  rm -f "$E2E_TMP/ced.status" "$E2E_TMP/ced.pid"
  # The subshell waits for ced and records its exit status, so that a wait with
  # a bound can be made on a file rather than on a child of another shell.
  (
    trap - ERR EXIT USR1 TERM INT
    cd "$E2E_TMP"
    [ -z "${E2E_MEMORY_KB:-}" ] || ulimit -v "$E2E_MEMORY_KB"
    if [ -n "${E2E_TRACE:-}" ]; then
      # One file a thread, so that no call is split across lines.
      strace -f -ff -qq -e trace=%file -o "$E2E_TRACE" "$E2E_CED" "$@" </dev/null >>"$E2E_TMP/ced.log" 2>&1 &
    else
      "$E2E_CED" "$@" </dev/null >>"$E2E_TMP/ced.log" 2>&1 &
    fi
    echo $! >"$E2E_TMP/ced.pid"
    status=0
    wait $! || status=$?
    echo "$status" >"$E2E_TMP/ced.status.new"
    mv "$E2E_TMP/ced.status.new" "$E2E_TMP/ced.status"
  ) &
  e2e_poll_quietly "$E2E_TIMEOUT" test -s "$E2E_TMP/ced.pid" || fail "ced did not start"
  CED_PID=$(cat "$E2E_TMP/ced.pid")
  # Traced, the editor is strace's child: its windows carry the child's id.
  if [ -n "${E2E_TRACE:-}" ]; then
    e2e_poll_quietly "$E2E_TIMEOUT" pgrep -P "$CED_PID" >/dev/null || fail "strace did not start ced"
    CED_PID=$(pgrep -P "$CED_PID" | head -n 1)
  fi
}

sanitizer_build() {
  ldd "$E2E_CED" 2>/dev/null | grep libasan >/dev/null
}

wait_exit() {
  local expected=${1:-0}
  [ -n "$CED_PID" ] || fail "wait_exit: ced was not started"
  e2e_poll_quietly "$E2E_TIMEOUT" test -e "$E2E_TMP/ced.status" ||
    fail "expected ced to exit with status $expected, but it is still running after ${E2E_TIMEOUT}s"
  local got
  got=$(cat "$E2E_TMP/ced.status")
  [ "$got" = "$expected" ] || fail "expected ced to exit with status $expected, got $got"
  # The toolkit reports a view whose layout lost track of its text on stderr.
  ! grep -q "Consistency check" "$E2E_TMP/ced.log" 2>/dev/null ||
    fail "the toolkit found a view inconsistent: $(grep -m1 "Consistency check" "$E2E_TMP/ced.log")"
}

expect_running() {
  [ -n "$CED_PID" ] || fail "expect_running: ced was not started"
  [ ! -e "$E2E_TMP/ced.status" ] || fail "expected ced to be running, but it exited with status $(cat "$E2E_TMP/ced.status")"
}

# ---- windows ----------------------------------------------------------------

ced_windows() {
  [ -n "$CED_PID" ] || return 0
  xdotool search --onlyvisible --pid "$CED_PID" 2>/dev/null || true
}

window_title() {
  xdotool getwindowname "$1" 2>/dev/null || true
}

is_modal() {
  xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep _NET_WM_STATE_MODAL >/dev/null
}

ced_titles() {
  local w
  for w in $(ced_windows); do
    is_modal "$w" || window_title "$w"
  done | LC_ALL=C sort
}

# Titles as one line for messages: ['a.c', 'a.c'].
e2e_title_list() {
  local out='' t
  while IFS= read -r t; do out+="${out:+, }'$t'"; done
  echo "[$out]"
}

e2e_titles_are() {
  [ "$(ced_titles)" = "$1" ]
}

expect_titles() {
  local want
  want=$(if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi | LC_ALL=C sort)
  e2e_poll e2e_titles_are "$want" ||
    fail "expected titles $(e2e_title_list <<<"$want"), got $(ced_titles | e2e_title_list)"
}

windows_titled() {
  local w
  for w in $(ced_windows); do
    [ "$(window_title "$w")" = "$1" ] && echo "$w"
  done
  return 0
}

second_view() {
  wait_window "$1"
  FIRST=$WIN
  focus "$FIRST"
  keys alt+v
  expect_titles "$1" "$1"
  SECOND=$(windows_titled "$1" | grep -vx "$FIRST")
  [ -n "$SECOND" ] || fail "no second view"
}

e2e_find_window() {
  WIN=$(windows_titled "$1" | head -n 1)
  [ -n "$WIN" ]
}

wait_window() {
  e2e_poll e2e_find_window "$1" ||
    fail "expected a window titled '$1', got $(ced_titles | e2e_title_list)"
}

e2e_not_visible() {
  ! ced_windows | grep -x "$1" >/dev/null
}

wait_gone() {
  e2e_poll_quietly "$E2E_TIMEOUT" e2e_not_visible "$1" ||
    fail "window $1 '$(window_title "$1")' is still showing after ${E2E_TIMEOUT}s"
}

focus() {
  xdotool windowraise "$1" windowfocus --sync "$1" >/dev/null 2>&1 ||
    fail "could not focus window $1"
}

wm_close() {
  [ -x "$E2E_WM_CLOSE" ] || fail "no wm_close helper at '$E2E_WM_CLOSE'"
  "$E2E_WM_CLOSE" "$1" || fail "could not send WM_DELETE_WINDOW to window $1"
}

# ---- keys -------------------------------------------------------------------

keys() {
  xdotool key --delay 30 "$@" || fail "xdotool could not send keys: $*"
}

type_text() {
  local rest=$1 line
  while [ -n "$rest" ]; do
    line=${rest%%$'\n'*}
    [ -n "$line" ] && { xdotool type --delay 20 -- "$line" || fail "xdotool could not type '$line'"; }
    [ "$line" = "$rest" ] && break
    keys Return
    rest=${rest#*$'\n'}
  done
}

# ---- dialogs ----------------------------------------------------------------

e2e_find_dialog() {
  local w
  for w in $(ced_windows); do
    if [ "$(window_title "$w")" = ced ] && is_modal "$w"; then
      DIALOG=$w
      return 0
    fi
  done
  return 1
}

# The window that had the focus before a dialog or chooser took it. Without a
# window manager the focus does not go back by itself when the dialog closes,
# so the answering functions give it back, as a window manager would.
E2E_PREVIOUS_FOCUS=

e2e_remember_focus() {
  E2E_PREVIOUS_FOCUS=$(xdotool getwindowfocus 2>/dev/null || true)
}

e2e_refocus() {
  if [ -n "$E2E_PREVIOUS_FOCUS" ] && ced_windows | grep -x "$E2E_PREVIOUS_FOCUS" >/dev/null; then
    focus "$E2E_PREVIOUS_FOCUS"
  fi
  E2E_PREVIOUS_FOCUS=
}

wait_dialog() {
  e2e_poll e2e_find_dialog ||
    fail "expected a dialog, got windows $(ced_titles | e2e_title_list)"
  e2e_remember_focus
  focus "$DIALOG"
}

expect_no_dialog() {
  ! e2e_find_dialog || fail "expected no dialog, but one is showing"
}

# The dialog may be hidden and shown again for the next question under the
# same id, so "gone" is checked right after the answer.
e2e_answer() {
  wait_dialog
  keys "$@"
  wait_gone "$DIALOG"
  e2e_refocus
}

answer_choice() {
  case $1 in
    0) e2e_answer Escape ;;
    1) e2e_answer Return ;;
    2) e2e_answer shift+Tab space ;;
    *) fail "answer_choice: no button $1" ;;
  esac
}

dismiss_alert() {
  e2e_answer Return
}

answer_input() {
  wait_dialog
  keys ctrl+a BackSpace
  type_text "$1"
  keys Return
  wait_gone "$DIALOG"
  e2e_refocus
}

cancel_input() {
  e2e_answer Escape
}

# Runs a command with the file chooser titled $1 focused, then waits for the
# chooser to close. WIN stays the window the scenario found last, not the chooser.
e2e_in_chooser() {
  local title=$1 saved=$WIN chooser
  shift
  wait_window "$title"
  chooser=$WIN
  WIN=$saved
  e2e_remember_focus
  focus "$chooser"
  "$@"
  wait_gone "$chooser"
  e2e_refocus
}

e2e_type_path() {
  keys ctrl+a
  type_text "$1"
  keys Return
}

e2e_paste_path() {
  clip_set "$1"
  keys ctrl+a ctrl+v Return
}

choose_path() { e2e_in_chooser "$1" e2e_type_path "$2"; }

paste_path() { e2e_in_chooser "$1" e2e_paste_path "$2"; }

cancel_chooser() { e2e_in_chooser "$1" keys Escape; }

# ---- clipboard --------------------------------------------------------------

clip_set() {
  # The previous server may have ended already, when the editor took the clipboard.
  [ -z "$E2E_CLIP_PID" ] || kill "$E2E_CLIP_PID" 2>/dev/null || true
  printf '%s' "$1" >"$E2E_TMP/clip.set"
  xclip -quiet -selection clipboard -i "$E2E_TMP/clip.set" >/dev/null 2>&1 &
  E2E_CLIP_PID=$!
  wait_clip "$1"
}

clip_get() {
  # Bounded: an owner that never answers must not hang the scenario.
  timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null || true
}

e2e_clip_is() {
  clip_get >"$E2E_TMP/clip.got"
  cmp -s "$E2E_TMP/clip.got" "$1"
}

wait_clip() {
  printf '%s' "$1" >"$E2E_TMP/clip.want"
  e2e_poll e2e_clip_is "$E2E_TMP/clip.want" ||
    fail "expected the clipboard to hold $(e2e_quote "$1"), got $(e2e_file_shown "$E2E_TMP/clip.got")"
}

xclip_own() {
  [ -z "$E2E_CLIP_PID" ] || kill "$E2E_CLIP_PID" 2>/dev/null || true
  xclip -quiet -selection "$1" -i "$2" >/dev/null 2>&1 &
  E2E_CLIP_PID=$!
  e2e_poll e2e_selection_is "$1" "$2" || fail "xclip did not come to own the $1 selection"
}

e2e_selection_is() {
  timeout 30 xclip -selection "$1" -o -t UTF8_STRING 2>/dev/null | cmp -s - "$2"
}

owner_start() {
  [ -x "$E2E_SELECTION_OWNER" ] || fail "no selection_owner helper at '$E2E_SELECTION_OWNER'"
  [ -z "$OWNER_PID" ] || kill "$OWNER_PID" 2>/dev/null || true
  rm -f "$E2E_TMP/owner.ready"
  "$E2E_SELECTION_OWNER" "$@" >"$E2E_TMP/owner.ready" 2>>"$E2E_TMP/owner.log" &
  OWNER_PID=$!
  e2e_poll grep -q ready "$E2E_TMP/owner.ready" ||
    fail "selection_owner $* did not come to own the selection: $(cat "$E2E_TMP/owner.log")"
}

# ---- files ------------------------------------------------------------------

make_file() {
  mkdir -p "$(dirname "$1")"
  printf '%s' "$2" >"$1"
}

make_numbered_file() {
  mkdir -p "$(dirname "$1")"
  # seq ends on a broken pipe once head has its bytes.
  { seq -f 'line %010.0f of a text that comes from another program' 1 $(($2 / 50 + 1)) ||
    true; } | head -c "$2" >"$1"
}

e2e_file_is() {
  [ -f "$1" ] && cmp -s "$1" "$2"
}

# The file's bytes for a failure message, trailing newlines included.
e2e_file_shown() {
  if [ ! -e "$1" ]; then
    echo "no file"
  else
    local bytes
    bytes=$(cat "$1"; echo .)
    e2e_quote "${bytes%.}"
  fi
}

wait_file() {
  local want="$E2E_TMP/file.want"
  printf '%s' "$2" >"$want"
  e2e_poll e2e_file_is "$1" "$want" ||
    fail "file $1: expected $(e2e_quote "$2"), got $(e2e_file_shown "$1")"
}

expect_file() {
  local want="$E2E_TMP/file.want"
  printf '%s' "$2" >"$want"
  e2e_file_is "$1" "$want" ||
    fail "file $1: expected $(e2e_quote "$2"), got $(e2e_file_shown "$1")"
}

wait_file_as() {
  e2e_poll e2e_file_is "$1" "$2" ||
    fail "file $1: expected the $(wc -c <"$2") bytes of $2, got $([ -e "$1" ] && wc -c <"$1" || echo no) bytes$([ -e "$1" ] && cmp "$1" "$2" 2>&1 | sed 's/^/: /')"
}

# ---- screenshots ------------------------------------------------------------

e2e_grab_settled() {
  import -silent -window "$1" "ppm:$2" 2>/dev/null || return 1
  cmp -s "$2" "$2.last" && return 0
  mv "$2" "$2.last"
  return 1
}

screenshot() {
  focus "$1"
  rm -f "$2.last" "$2.layout"
  e2e_poll e2e_grab_settled "$1" "$2" || fail "could not take a steady screenshot of window $1"
  rm -f "$2.last"
}

pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | tr -d ' '
}

count_colour() {
  local crop=()
  [ $# -ge 3 ] && crop=(-crop "$3" +repage)
  convert "$1" "${crop[@]}" -depth 8 -format %c histogram:info:- 2>/dev/null |
    tr -d ' ' | awk -F: -v c="($2)" 'index($2, c) == 1 { n += $1 } END { print n + 0 }'
}

# The screenshot's pixels as text, one number a field after the header (P3).
e2e_plain_pixels() {
  local crop=()
  [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
  convert "$1" "${crop[@]}" -depth 8 -compress none ppm:- 2>/dev/null
}

# Writes FILE.layout once: "background R,G,B", "area BOX", then "line N BOX" for
# each text line and "stretch N BOX" for each stretch of ink on line N.
e2e_layout() {
  [ -s "$1.layout" ] && return 0
  e2e_plain_pixels "$1" | awk '
    { for (i = 1; i <= NF; i++) {
        n++
        if (n == 2) w = $i; else if (n == 3) h = $i
        else if (n > 4) {
          k = n - 5; c = k % 3
          if (c == 0) r = $i; else if (c == 1) g = $i
          else { p = int(k / 3); px[p] = r "," g "," $i; seen[px[p]]++ }
        }
      } }
    # The longest run of indices from..to whose flag is set in the array.
    function longest(flag, from, to,    i, start, best) {
      best = 0; start = -1
      for (i = from; i <= to + 1; i++) {
        if (i <= to && flag[i]) { if (start < 0) start = i }
        else if (start >= 0) {
          if (i - start > best) { best = i - start; run_start = start }
          start = -1
        }
      }
      run_length = best
    }
    END {
      for (colour in seen) if (seen[colour] > most) { most = seen[colour]; bg = colour }
      print "background " bg
      for (y = 0; y < h; y++) {
        count = 0
        for (x = 0; x < w; x++) if (px[y * w + x] == bg) count++
        rowflag[y] = count * 2 >= w
      }
      longest(rowflag, 0, h - 1); top = run_start; rows = run_length
      if (rows == 0) exit
      for (x = 0; x < w; x++) {
        count = 0
        for (y = top; y < top + rows; y++) if (px[y * w + x] == bg) count++
        colflag[x] = count * 2 >= rows
      }
      longest(colflag, 0, w - 1); left = run_start; cols = run_length
      if (cols == 0) exit
      print "area " cols "x" rows "+" left "+" top
      line = 0; start = -1
      for (y = top; y <= top + rows; y++) {
        inked = 0
        if (y < top + rows)
          for (x = left; x < left + cols; x++) if (px[y * w + x] != bg) { inked = 1; break }
        if (inked) { if (start < 0) start = y; continue }
        if (start < 0) continue
        height = y - start
        print "line " line " " cols "x" height "+" left "+" start
        # Stretches: runs of inked columns, split at gaps as wide as the line is tall.
        first = -1; gap = 0
        for (x = left; x <= left + cols; x++) {
          inked = 0
          if (x < left + cols)
            for (yy = start; yy < y; yy++) if (px[yy * w + x] != bg) { inked = 1; break }
          if (inked) {
            if (first < 0) first = x
            last = x; gap = 0
          } else if (first >= 0 && (++gap >= height || x == left + cols)) {
            print "stretch " line " " (last - first + 1) "x" height "+" first "+" start
            first = -1
          }
        }
        line++; start = -1
      }
    }' >"$1.layout.new" || fail "could not read the screenshot $1"
  mv "$1.layout.new" "$1.layout"
}

text_area() {
  e2e_layout "$1"
  awk '$1 == "area" { print $2 }' "$1.layout"
}

text_background() {
  e2e_layout "$1"
  awk '$1 == "background" { print $2 }' "$1.layout"
}

text_lines() {
  e2e_layout "$1"
  awk '$1 == "line" { print $3 }' "$1.layout"
}

text_stretches() {
  e2e_layout "$1"
  awk -v line="$2" '$1 == "stretch" && $2 == line { print $3 }' "$1.layout"
}

ink() {
  e2e_layout "$1"
  local background
  background=$(text_background "$1")
  e2e_plain_pixels "$1" "${3:-}" | awk -v bg="$background" -v colour="$2" '
    BEGIN { split(bg, b, ","); split(colour, c, ",") }
    { for (i = 1; i <= NF; i++) {
        n++
        if (n > 4) {
          k = (n - 5) % 3 + 1; v[k] = $i
          if (k == 3) add()
        }
      } }
    # The share of the colour in the pixel v, when v is the background blended with it.
    function add(    j, d, num, den, a, off) {
      for (j = 1; j <= 3; j++) { d = b[j] - c[j]; num += (b[j] - v[j]) * d; den += d * d }
      if (den == 0) return
      a = num / den
      if (a < 0.3) return
      if (a > 1) a = 1
      for (j = 1; j <= 3; j++) {
        off = v[j] - (b[j] - a * (b[j] - c[j]))
        if (off > 20 || off < -20) return
      }
      total += a
    }
    END { printf "%d\n", total + 0.5 }'
}
