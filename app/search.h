// The search rule shared by Find and Replace: forward from a start position,
// the first match at or after it, the 26 ASCII letters equal to their other
// case and every other byte (0x80 to 0xFF included) equal only to itself; no
// wrap-around. Reads the buffer's bytes in place; changes nothing.
#pragma once

class Fl_Text_Buffer;

// Searches buffer from start for the n bytes of key. Returns 1 and stores the
// match's position in *found, or returns 0. An empty key or a start at or past
// the end finds nothing; a negative start counts as 0. Allocates nothing and
// copies no text; a key of n bytes costs at most n * n byte comparisons at the gap.
int search_forward_ascii(const Fl_Text_Buffer *buffer, int start, const char *key, int n,
                         int *found);
