#!/usr/bin/env bash
# Files of odd bytes are drawn, walked across and edited, and save back with
# every other byte as it was: every byte value, each at a line's end, a Latin-1
# letter ending a line, sequences cut short beside a Delete, a megabyte of
# random bytes. Run against a sanitizer build, no read past a line or the text
# goes unseen: any report fails the scenario.
. "$(dirname "$0")/lib.sh"

# Opens FILE, walks the cursor with KEY..., then adds an x at the end and takes
# the first byte (always ASCII) with Delete, saves, and checks the bytes.
walk_and_edit() {
  local file=$1
  shift
  tail -c +2 "$file" >"$file.want"
  printf x >>"$file.want"
  ced_start "$file"
  wait_window "$(basename "$file")"
  focus "$WIN"
  expect_no_dialog
  keys "$@"
  keys ctrl+End
  type_text x
  keys ctrl+Home Delete ctrl+s
  expect_titles "$(basename "$file")"
  wait_file_as "$file" "$file.want"
  keys ctrl+q
  wait_exit 0
}

walk=(Right Right Right Down End Down Right Right Left Down Down End Left Up End Right)

every=$(for b in $(seq 1 255); do [ "$b" = 10 ] || printf "\\x$(printf %02x "$b")"; done)
make_file "$E2E_TMP/every.c" "e$every"$'\n'"$every"
walk_and_edit "$E2E_TMP/every.c" "${walk[@]}"

ends=$(for b in $(seq 1 255); do [ "$b" = 10 ] || printf "ab\\x$(printf %02x "$b")\\n"; done)
make_file "$E2E_TMP/ends.c" "$ends"
walk_and_edit "$E2E_TMP/ends.c" "${walk[@]}" "${walk[@]}"

make_file "$E2E_TMP/latin1.c" $'est\xe1\nna\xefve\ncaf\xe9'
walk_and_edit "$E2E_TMP/latin1.c" "${walk[@]}"

{ printf r; head -c 1048576 /dev/urandom | tr -d '\0'; } >"$E2E_TMP/random.c"
walk_and_edit "$E2E_TMP/random.c" "${walk[@]}" Page_Down Page_Down Down End

# Delete beside a sequence cut short: the stray bytes go one at a time, the
# line break after them too, and the lead byte ends up before a letter.
make_file "$E2E_TMP/cut.c" $'a \xe2\x82\nb\n\xf0\x9f'
ced_start "$E2E_TMP/cut.c"
wait_window cut.c
focus "$WIN"
keys Right Right Right Delete Delete ctrl+End BackSpace ctrl+s
expect_titles cut.c
expect_file "$E2E_TMP/cut.c" $'a \xe2b\n\xf0'
keys ctrl+q
wait_exit 0
