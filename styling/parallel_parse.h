// A long stretch of text styled on all the machine's cores, with the letters of
// one style_parse call over it.
//
// The stretch is cut at newlines into one chunk per core and every chunk is
// parsed at once, each from the plain state (the first from the state carried
// in). The parser keeps nothing across a newline but the state the newline's
// letter hands on, so a chunk whose predecessor ends in a block comment or a
// string is then parsed again, in order, from that state, until one of its
// newlines hands on what the first pass had; the rest of the chunk was right.
// A text whose every chunk starts inside a comment costs one more serial parse.
//
// The text and the letters are read and written where they lie, in the two runs
// that a text buffer keeps on the two sides of its gap; only the line that holds
// a gap, and the lines parsed again, are copied. It knows nothing of buffers,
// views or notifications: style_buffer hands it the runs.
#pragma once

// Bytes held in two runs: byte i lies at first[i] below split, at
// second[i - split] from split on.
struct SplitText {
  const char *first;
  const char *second;
  int split;
};
struct SplitStyle {
  char *first;
  char *second;
  int split;
};

// Below this many bytes one thread parses: starting the others costs more than
// they save.
constexpr int PARALLEL_PARSE_MIN = 1 << 20;

// The number of chunks worth cutting length bytes into on this machine: 1 below
// PARALLEL_PARSE_MIN or on one core, else one per core this process may run on,
// none below a quarter of PARALLEL_PARSE_MIN.
int parse_chunks(int length);

// Parses [from, to), which starts a line and was parsed from the plain state,
// again from the state carried, which that parse did not assume, until a
// newline hands on what its letter there did: the rest was right. How a
// chunk is mended once the chunk before it is parsed.
void parse_again(SplitText text, SplitStyle style, int from, int to, char carried);

// Styles text[start, end) into style[start, end) as style_parse_resumed would
// in one call started in carried, cut into at most chunks chunks (1 parses serially, on
// the calling thread, as does every chunk for which no thread can be started).
// The letters outside the range are left alone.
void parse_in_chunks(SplitText text, SplitStyle style, int start, int end, char carried,
                     int chunks);
