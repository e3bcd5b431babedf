#!/usr/bin/env bash
# Random input from a seed, for E2E_RANDOM_SECONDS (default 60): keys, typing,
# clicks and drags, cut, copy and paste (of odd bytes too), undo and redo,
# Find, Replace, Insert File, saves, views opened, closed and switched between
# (one to three), and whatever dialog comes up answered at random. Every few
# seconds an edit and a save must come through within E2E_TIMEOUT, or the
# editor counts as stalled. At the end the document is saved and the file must
# hold exactly the text the editor holds, copied out through the clipboard.
# Any crash, stall or sanitizer report fails it with the seed, which
# E2E_RANDOM_SEED replays (the same actions; the editor's timing may differ).
. "$(dirname "$0")/lib.sh"
E2E_TIMEOUT=${E2E_RANDOM_TIMEOUT:-30}
seconds=${E2E_RANDOM_SECONDS:-60}
seed=${E2E_RANDOM_SEED:-}
seed=${seed:-$(($(date +%s%N) % 1000000007))}
E2E_CONTEXT="seed $seed"
echo "random input: seed $seed for ${seconds}s"
RANDOM=$seed

pick() { echo $((RANDOM % $1)); }

# ---- the texts ----------------------------------------------------------------

# Pieces of text, C and otherwise: code, comments and strings that span lines,
# Latin-1 letters, sequences cut short, stray bytes, tabs, a long line.
pieces=(
  $'int main(void)\n{\n  return 0;\n}\n'
  $'/* a comment\n   over lines */\n'
  $'char *s = "a string\\\n  going on";\n'
  $'caf\xe9 cr\xe8me \xe0 la\n'
  $'est\xe1\n'
  $'\xe2\x82\n'
  $'a\x80\x80b \xc0\xaf \xff\xfe\n'
  $'\xf0\x9f\x98\x80 \xc3\xa9t\xc3\xa9\n'
  $'\tindented\t\tand\ttabbed\n'
  $'#define MAX(a, b) ((a) > (b) ? (a) : (b))\n'
  $'x = y // trailing comment\n'
  $'\'c\' "unterminated\n'
  $'\n\n\n'
)
long_line=$(printf 'total += value_%d; ' $(seq 1 400))

# A text of count random pieces, now and then the long line.
random_text() {
  local count=$1 i out=''
  for ((i = 0; i < count; i++)); do
    if [ "$(pick 12)" = 0 ]; then out+="$long_line"$'\n'; else out+=${pieces[$(pick ${#pieces[@]})]}; fi
  done
  printf '%s' "$out"
}

file="$E2E_TMP/r.c"
random_text 60 >"$file"
for n in 0 1 2; do random_text 8 >"$E2E_TMP/insert$n.c"; done
printf 'int a;\0int b;\n' >"$E2E_TMP/insert_nul.c"

# ---- the views ----------------------------------------------------------------

views=()   # the views' window ids
current=   # the view that has the focus

is_view() {
  local title
  title=$(window_title "$1")
  [ "$title" = r.c ] || [ "$title" = "r.c (modified)" ]
}

find_views() {
  local w
  views=()
  for w in $(ced_windows); do
    is_modal "$w" || ! is_view "$w" || views+=("$w")
  done
}

# Focuses window W if it is still there; false when it is gone.
try_focus() {
  timeout 5 xdotool windowraise "$1" windowfocus --sync "$1" >/dev/null 2>&1
}

# Gives the focus to a view, the current one if it is still there.
focus_view() {
  local w tries
  for w in "${views[@]}"; do [ "$w" = "$current" ] && try_focus "$current" && return; done
  for tries in 1 2 3 4 5; do
    find_views
    [ ${#views[@]} -gt 0 ] || { expect_running; fail "no view is left"; }
    current=${views[$(pick ${#views[@]})]}
    try_focus "$current" && return
  done
  fail "no view takes the focus"
}

# ---- dialogs ------------------------------------------------------------------

modal_dialog() {
  local w
  for w in $(ced_windows); do is_modal "$w" && { echo "$w"; return 0; }; done
  return 1
}

words=(int x value the e2e "" caf total return '/*' 'a string' ';')

# Answers every modal dialog showing, at random, until none is left.
settle_dialogs() {
  local dialog tries=0
  while dialog=$(modal_dialog); do
    tries=$((tries + 1))
    [ "$tries" -le 50 ] || fail "a dialog does not go away"
    try_focus "$dialog" || continue
    case $(pick 4) in
      0) keys Escape ;;
      1) keys Return ;;
      *) keys ctrl+a BackSpace; type_text "${words[$(pick ${#words[@]})]}"; keys Return ;;
    esac
    e2e_poll_quietly 2 e2e_not_visible "$dialog" || true
  done
  focus_view
}

# ---- the actions --------------------------------------------------------------

moves=(Left Right Up Down Home End Page_Up Page_Down ctrl+Home ctrl+End ctrl+Left ctrl+Right
  shift+Left shift+Right shift+Up shift+Down shift+Home shift+End shift+ctrl+End)
edits=(BackSpace Delete Return Tab space shift+BackSpace Insert)
commands=(ctrl+z ctrl+z ctrl+y shift+ctrl+z ctrl+c ctrl+x ctrl+v shift+Delete shift+Insert
  ctrl+Insert ctrl+g ctrl+t)
snippets=(x ';' '{' '}' '"' "'" '/*' '*/' '//' 'int ' 'a = b;' '\' '#if' $'\n' '  ')

# The editor's text area: x and y within a view, scroll bars included.
point() { echo "$((2 + $(pick 656))) $((32 + $(pick 366)))"; }

random_replace() {
  keys ctrl+r
  local dialog='' w
  e2e_poll_quietly 2 e2e_find_window Replace || true
  for w in $(windows_titled Replace); do dialog=$w; done
  [ -n "$dialog" ] && try_focus "$dialog" || return 0
  keys ctrl+a BackSpace
  type_text "${words[$(pick ${#words[@]})]}"
  keys Tab ctrl+a BackSpace
  type_text "${words[$(pick ${#words[@]})]}"
  case $(pick 3) in
    0) keys Return ;;
    1) keys Tab space ;;
    2) keys Escape ;;
  esac
}

paste_odd_bytes() {
  random_text $((1 + $(pick 4))) >"$E2E_TMP/clip"
  [ "$(pick 10)" = 0 ] && cp "$E2E_TMP/insert_nul.c" "$E2E_TMP/clip"
  # An empty clipboard file would leave xclip owning nothing.
  [ -s "$E2E_TMP/clip" ] || printf 'y' >"$E2E_TMP/clip"
  xclip_own clipboard "$E2E_TMP/clip"
  focus_view
  keys ctrl+v
}

insert_file() {
  keys ctrl+i
  # A dialog already up takes the key instead.
  e2e_poll_quietly 3 e2e_find_window "Insert File?" || return 0
  WIN=$current
  if [ "$(pick 4)" = 0 ]; then
    cancel_chooser "Insert File?"
  else
    local name
    name=$([ "$(pick 6)" = 0 ] && echo insert_nul.c || echo "insert$(pick 3).c")
    choose_path "Insert File?" "$E2E_TMP/$name"
  fi
}

# Presses keys until done holds, answering any dialog that comes up meanwhile
# (an alert for a paste given up comes when it will); fails after E2E_TIMEOUT.
until_through() {
  local what=$1 done=$2
  shift 2
  local deadline=$(($(e2e_now) + E2E_TIMEOUT * 1000))
  while ! "$done"; do
    expect_running
    [ "$(e2e_now)" -lt "$deadline" ] || fail "stalled: $what did not come through"
    settle_dialogs
    keys "$@"
    e2e_poll_quietly 1 "$done" || true
  done
}

# An edit and a save must come through: the editor is alive and answering.
probe() {
  settle_dialogs
  until_through "a key typed" e2e_modified_view ctrl+End semicolon
  until_through "a save" e2e_saved_views ctrl+s
}
e2e_modified_view() { [ -n "$(windows_titled "r.c (modified)")" ]; }
e2e_saved_views() { [ -z "$(windows_titled "r.c (modified)")" ] && [ -n "$(windows_titled r.c)" ]; }

# Does one action at random; sets asks when it may bring up a dialog, and
# changes when it may open or close a view.
act() {
  local r x y
  r=$(pick 100)
  asks=$((r >= 57))
  changes=$((r >= 85 && r < 90))
  if [ "$r" -lt 28 ]; then
    keys "${moves[$(pick ${#moves[@]})]}"
  elif [ "$r" -lt 38 ]; then
    keys "${edits[$(pick ${#edits[@]})]}"
  elif [ "$r" -lt 50 ]; then
    type_text "${snippets[$(pick ${#snippets[@]})]}"
  elif [ "$r" -lt 57 ]; then
    read -r x y <<<"$(point)"
    xdotool mousemove --window "$current" "$x" "$y" click "$([ "$(pick 8)" = 0 ] && echo 2 || echo 1)"
  elif [ "$r" -lt 62 ]; then
    read -r x y <<<"$(point)"
    xdotool mousemove --window "$current" "$x" "$y" mousedown 1
    read -r x y <<<"$(point)"
    xdotool mousemove --window "$current" "$x" "$y" sleep 0.05 mouseup 1
  elif [ "$r" -lt 74 ]; then
    keys "${commands[$(pick ${#commands[@]})]}"
  elif [ "$r" -lt 77 ]; then
    paste_odd_bytes
  elif [ "$r" -lt 80 ]; then
    keys ctrl+f
  elif [ "$r" -lt 83 ]; then
    random_replace
  elif [ "$r" -lt 85 ]; then
    insert_file
  elif [ "$r" -lt 88 ]; then
    if [ ${#views[@]} -lt 3 ]; then keys alt+v; fi
  elif [ "$r" -lt 90 ]; then
    if [ ${#views[@]} -gt 1 ]; then keys ctrl+w; fi
  elif [ "$r" -lt 94 ]; then
    current=${views[$(pick ${#views[@]})]}
  elif [ "$r" -lt 97 ]; then
    keys ctrl+s
  else
    probe
  fi
}

# ---- the run ------------------------------------------------------------------

ced_start "$file"
wait_window r.c
find_views
focus_view
actions=0
probes=0
start=$(e2e_now)
last_probe=$start
while [ $(($(e2e_now) - start)) -lt $((seconds * 1000)) ]; do
  act
  actions=$((actions + 1))
  if [ "$asks" = 1 ] || [ $((actions % 10)) = 0 ]; then
    [ "$changes" = 1 ] && sleep 0.2 && find_views
    settle_dialogs
  fi
  if [ $(($(e2e_now) - last_probe)) -ge 5000 ]; then
    probe
    probes=$((probes + 1))
    last_probe=$(e2e_now)
  fi
done

# The text the editor holds, copied out, is what the save wrote.
settle_dialogs
until_through "the last save" e2e_saved_views ctrl+s
clip_set "nothing copied yet"
keys ctrl+a ctrl+c
if [ -s "$file" ]; then
  e2e_poll_quietly "$E2E_TIMEOUT" e2e_selection_is clipboard "$file" ||
    fail "the saved file ($(wc -c <"$file") bytes) differs from the text the editor holds ($(xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null | wc -c) bytes)"
fi
echo "random input: $actions actions, $probes probes, $(wc -c <"$file") bytes saved"
expect_running
keys ctrl+q
wait_exit 0
