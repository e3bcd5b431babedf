#!/usr/bin/env bash
# A file with CR LF line ends keeps them: End stops before the CR, Return ends a
# line with CR LF when the first line does, every other byte comes back as it
# was, and the CR is not drawn: a CR LF line shows the ink of the same line
# ended by a blank and LF (the blank's place, like the CR's, keeps the end of
# an italic letter that reaches past its cell).
. "$(dirname "$0")/lib.sh"

file="$E2E_TMP/dos.c"
make_file "$file" $'line1\r\n'
ced_start "$file"
wait_window dos.c
focus "$WIN"
keys End
type_text "X"
keys Return
type_text "Y"
keys ctrl+s
wait_file "$file" $'line1X\r\nY\r\n'

# Left and Right step over CR LF as one line end.
keys ctrl+Home End Right
type_text "a"
keys Left Left
type_text "b"
keys ctrl+s
wait_file "$file" $'line1Xb\r\naY\r\n'

# A file whose first line ends with LF alone gets LF from Return.
file="$E2E_TMP/mixed.c"
make_file "$file" $'a\nb\r\n'
ced_start "$file"
wait_window mixed.c
focus "$WIN"
keys ctrl+End
type_text $'c\n'
keys ctrl+s
wait_file "$file" $'a\nb\r\nc\n'
keys ctrl+q
wait_exit 0

# The ink of each line: the same for CR LF and LF.
for ends in crlf lf; do
  if [ $ends = crlf ]; then eol=$'\r\n'; else eol=$' \n'; fi
  make_file "$E2E_TMP/$ends.c" "int x;$eol// note$eol#define N 1$eol"
  ced_start "$E2E_TMP/$ends.c"
  wait_window "$ends.c"
  focus "$WIN"
  # The cursor away from the line ends.
  keys ctrl+End
  screenshot "$WIN" "$E2E_TMP/$ends.ppm"
  for line in 0 1 2; do
    text_stretches "$E2E_TMP/$ends.ppm" "$line" >"$E2E_TMP/$ends.$line"
  done
  keys ctrl+q
  wait_exit 0
done
for line in 0 1 2; do
  [ -s "$E2E_TMP/lf.$line" ] || fail "line $line of the LF file shows no ink"
  cmp -s "$E2E_TMP/crlf.$line" "$E2E_TMP/lf.$line" ||
    fail "line $line: CR LF shows $(tr '\n' ' ' <"$E2E_TMP/crlf.$line"), LF shows $(tr '\n' ' ' <"$E2E_TMP/lf.$line")"
done
