#!/usr/bin/env bash
# Lines that end in a byte that begins no UTF-8 sequence stay lines: a file
# whose every line ends in another kind of such byte shows a row of ink per
# line, and End, a letter and Down, line after line from the top, put each
# letter at the end of its own line; the same after a first line of 300 kB.
# On a CR LF line, End from before the CR, twice, and after Down keeps the
# typing before the CR.
. "$(dirname "$0")/lib.sh"

# One line per kind: Latin-1 letters, a lead byte one and two bytes before the
# line end, sequences cut short, overlong ones, stray continuation bytes, and
# the bytes that never begin a sequence.
ends=($'\xe7' $'\xe9' $'\xf1' $'\xe2x' $'\xe2\x82' $'\xf0\x9f\x98' $'\xc0\xaf' $'\xe0\x80\xaf'
  $'\x80' $'\xbf' $'\xff' $'\xfe' $'\xf8' $'\xfc' $'\xc3' $'\xf4\x8f')
letters=abcdefghijklmnopqrstuvwxyz

# The file of those lines after FIRST (a line of its own, or nothing), and the
# same with the letter of each line typed at its end.
odd_lines() {
  local typed=$2 i=0 text=$1
  for end in "${ends[@]}"; do
    text+="int v$i; // $end"
    [ "$typed" = typed ] && text+=${letters:$i:1}
    text+=$'\n'
    i=$((i + 1))
  done
  printf '%s' "$text"
}

# Opens FILE, presses End, types a letter and presses Down on each of its odd
# lines from the line FROM (0 the first) on, saves, and checks its bytes.
end_letter_down() {
  local file=$1 from=$2 want=$3
  ced_start "$file"
  wait_window "$(basename "$file")"
  focus "$WIN"
  expect_no_dialog
  keys ctrl+Home
  for ((i = 0; i < from; i++)); do keys Down; done
  for ((i = 0; i < ${#ends[@]}; i++)); do
    keys End
    type_text "${letters:$i:1}"
    keys Down
  done
  keys ctrl+s
  expect_titles "$(basename "$file")"
  wait_file_as "$file" "$want"
  keys ctrl+q
  wait_exit 0
}

file=$E2E_TMP/odd.c
odd_lines "" plain >"$file"
odd_lines "" typed >"$E2E_TMP/odd.want"

# A row of ink for each line, none for two, and one for the cursor on the
# empty line after the last.
ced_start "$file"
wait_window odd.c
focus "$WIN"
keys ctrl+End
shot=$E2E_TMP/odd.ppm
screenshot "$WIN" "$shot"
mapfile -t lines < <(text_lines "$shot")
[ "${#lines[@]}" = $((${#ends[@]} + 1)) ] ||
  fail "${#ends[@]} lines and the cursor are drawn as ${#lines[@]} rows of ink: ${lines[*]}"
keys ctrl+q
wait_exit 0

end_letter_down "$file" 0 "$E2E_TMP/odd.want"

# The same after a first line of 300 kB, which ends in a Latin-1 letter too.
long=$(head -c 300000 /dev/zero | tr '\0' 'x')$'\xe9\n'
file=$E2E_TMP/long.c
odd_lines "$long" plain >"$file"
odd_lines "$long" typed >"$E2E_TMP/long.want"
end_letter_down "$file" 1 "$E2E_TMP/long.want"

# CR LF: End from before the CR, twice, and after Down stays before the CR.
file=$E2E_TMP/dos.c
make_file "$file" $'ab\r\ncd\r\nef\r\n'
ced_start "$file"
wait_window dos.c
focus "$WIN"
keys End End
type_text "1"
keys End
type_text "2"
keys Down End End
type_text "3"
keys Down End
type_text "4"
keys ctrl+Home Right Right End
type_text "5"
keys ctrl+s
wait_file "$file" $'ab125\r\ncd3\r\nef4\r\n'
keys ctrl+q
wait_exit 0
