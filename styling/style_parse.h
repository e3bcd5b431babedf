// The C/C++ styler: turns a stretch of text into one style letter per byte.
//
//   'A' plain code      'B' line comment    'C' block comment   'D' string
//   'E' directive line  'F' type word       'G' keyword or brace
//
// A pure function of the bytes, their number and the carried-in first letter
// of the style array; keeps nothing between calls and knows nothing of buffers
// or windows.
#pragma once

// Styles the length bytes of text into style, reading nothing past them (no
// NUL needs to follow: a style buffer is parsed where it lies). style[0] on
// entry is the carried-in state, 'A' to 'G'. Writes exactly length letters; a
// length of 0 or less writes nothing.
void style_parse(const char *text, char *style, int length);

// Whether a parse may start afresh between the bytes before and next of a
// text, before having been styled letter: the state to carry in there ('A' to
// 'E'), or 0. A parse started there with that state carried in, by
// style_parse_resumed, gives the letters a parse from further back gives. It
// may: in plain code after a blank, punctuation or a brace, and after a
// capital, a digit or '.' where next is no lowercase letter (nothing carries
// over but the plain state), next being no '#' (a directive starts only at a
// line's start); in a line comment, but right after a '/' that may have begun
// it; in a block comment, but right after a '/' and where a '*' may close it;
// in a string away from its quotes and before no backslash; anywhere in a
// directive but at its end.
char style_resume_state(char letter, char before, char next);

// style_parse from a state that style_resume_state gave, carried in as
// style[0]: the same, but that a carried-in 'B' is a line comment that goes on,
// 'B' up to and including its newline, and plain code after it.
void style_parse_resumed(const char *text, char *style, int length);

// The state that a line break styled letter hands on to the next line: only
// block comments and strings carry over; everything else ends at the line's end.
inline char style_handed_on(char letter) { return letter == 'C' || letter == 'D' ? letter : 'A'; }

// strcmp of the two words that a and b point at (each a const char **).
int compare_keywords(const void *a, const void *b);

constexpr int CODE_TYPES = 36;
constexpr int CODE_KEYWORDS = 34;
extern const char *const code_types[CODE_TYPES];       // in strcmp order
extern const char *const code_keywords[CODE_KEYWORDS]; // in strcmp order
