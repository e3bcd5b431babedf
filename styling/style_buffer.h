// The style buffer: one style letter for every byte of a text buffer, kept
// equal to a fresh parse of the whole text after every insertion and deletion,
// and the table of display styles every view draws it through. Knows the text
// only as the buffer style_init is given, whose changes it hears through
// style_changed, and the views only as the editors style_watch registers; it
// knows nothing of files, titles or commands.
#pragma once

#include <FL/Fl_Text_Display.H>

#include <string>

class Fl_Text_Buffer;
class Fl_Text_Editor;

constexpr int STYLE_COUNT = 7;
extern Fl_Text_Buffer *stylebuf; // the letters; made by style_init, never freed
extern const Fl_Text_Display::Style_Table_Entry
    styletable[STYLE_COUNT]; // one row per letter, 'A' first

// Test hook: the bytes style_update has handed to style_parse, summed over
// every change since the program started.
extern long long style_parsed_bytes;

// Builds stylebuf from the whole current text of text, the buffer styled from
// now on; the editors watching are kept.
void style_init(Fl_Text_Buffer *text);

// What the style upkeep does with a change of the styled text, once per editor
// watching, with the editor as argument: a modify callback, which the owner of
// the text calls for each editor (style_changed) or registers on it.
void style_update(int pos, int inserted, int deleted, int restyled, const char *deleted_text,
                  void *editor);

// Calls style_update for every editor watching, the one watched last first.
// When the change inserts exactly letter_count bytes, they take letters
// instead of being parsed, and only their edges are parsed again, until the
// parse agrees with the letters beyond them: for an undo that puts back a text
// whose letters were kept, which must be those a parse of the whole text gives
// once the change is made. letters may be null.
void style_changed(int pos, int inserted, int deleted, const char *letters, int letter_count);

// A hold on the style upkeep, for a long series of changes that nobody sees in
// between: a file read in pieces. Holds nest. While one is held, style_update keeps stylebuf as
// long as the text (room for every byte inserted, deleted letters removed) and notes only the span
// that the changes touched, kept true as later changes shift it; it parses nothing and redraws
// nothing. The last release parses that span once, from the start of its first line and on past its
// end until a newline hands on what it did before, on all cores when the span is long, and has
// every watching editor redraw what it parsed: stylebuf then equals a fresh parse of the whole
// text, as after the same changes made unheld. The text's other listeners hear of every change as
// they would without a hold.
void style_hold();
void style_release();

// A text read in whole that is large has only its first lines parsed when
// the last hold is released; the rest waits until the views have drawn them,
// and is then parsed in slices of about a millisecond, one a turn of the event
// loop, so that input is handled between them. No letter of it is ever drawn
// or read by a change unparsed: what a view is about to draw, and the lines
// after its cursor, are parsed before each drawing, a change before the rest
// is parsed up to it, and a new hold parses all of it first. When every
// letter is parsed afresh, the letters' gap is first put at the cursor, so
// that the first keys move none of them. style_finish parses what waits now,
// if anything does (for tests, and for readers of stylebuf).
void style_finish();

// Makes room in stylebuf, its pages left unmapped, for the letters of bytes
// bytes about to come in at pos as a series of held insertions (a file read
// in), so that the letters move at most once, however the text's own room
// grows meanwhile; or for a change that puts bytes more in than it takes out
// (Replace All), before it is made, so that following it asks for no memory
// the change could fail for. Throws std::bad_alloc, with nothing changed,
// when the room cannot be had.
void style_make_room(int pos, int bytes);

// The letters of [start, end) of the text, the whole text parsed first: kept
// by the history with a Replace All, for its undo.
std::string style_letters(int start, int end);

// Letters made ahead for a text that arrives in pieces to be inserted at pos
// (a paste of megabytes), parsed while it arrives, on another thread: the
// text's pieces are written into a block of their own, at the offsets they
// will have in the text, and their letters into another, which stylebuf then
// takes as its storage (style_take_ahead), so that the insertion, handed
// those letters, finds them made and only parses its edges again.
struct LettersAhead {
  int from = 0;       // where the parse starts: at or before pos, where a parse may start
  int parsed = 0;     // the letters of [from, parsed) are made; parsed starts a line, or is from
  char carried = 'A'; // the state the parse from parsed starts in
};

// Starts letters ahead of an insertion at pos into the text as it stands:
// the text's bytes from where their parse starts up to pos are copied into
// text_block, at their offsets. False when no such place is known near
// enough (the text there still waits for its parse, or a long line holds
// none near pos).
bool style_ahead_begin(LettersAhead *ahead, int pos, char *text_block);

// Parses text_block from ahead->parsed on, into letter_block at the same
// offsets, on the calling thread: up to the last newline before end, or,
// with last, up to end. Touches nothing but the two blocks and *ahead, so
// that it may run on any thread, one at a time for each LettersAhead.
void style_ahead_parse(LettersAhead *ahead, const char *text_block, char *letter_block, int end,
                       bool last);

// The rest of a parse ahead cut in two, so that two threads parse it at
// once: the first half is ahead, parsed up to the start of a line, the second
// a LettersAhead started there in plain code (its from, parsed and carried
// 'A'), parsed on from there. Once both are done, style_ahead_join mends the
// second from the state the first hands on, where the two differ, and makes
// ahead the whole.
void style_ahead_join(LettersAhead *ahead, const LettersAhead &second, const char *text_block,
                      char *letter_block);

// stylebuf takes letter_block, from malloc, of capacity bytes, as its storage,
// as buffer_take_storage (text/buffer_access) has a text buffer take one,
// with the letters of an insertion at pos made ahead in it (at least the
// text's length plus the insertion, plus one). Returns where those letters
// lie, for style_changed to be handed them with the insertion; null, the
// block freed, when stylebuf is out of step with the text.
const char *style_take_ahead(const LettersAhead &ahead, char *letter_block, int capacity, int pos);

// A hold for the length of a scope:   StyleHold hold;
struct StyleHold {
  StyleHold();
  ~StyleHold();
  StyleHold(const StyleHold &) = delete;
  StyleHold &operator=(const StyleHold &) = delete;
};

// Unfinished-style callback of every view: all text is always parsed, so it does nothing.
void style_unfinished_cb(int, void *);

// The styling hooks of a view: style_show draws the editor through stylebuf,
// style_watch has style_changed serve it, style_unwatch ends that.
void style_show(Fl_Text_Editor *editor);
void style_watch(Fl_Text_Editor *editor);
void style_unwatch(Fl_Text_Editor *editor);
