#include "styling/style_buffer.h"

#include "styling/parallel_parse.h"
#include "styling/style_parse.h"
#include "text/buffer_access.h"
#include "text/line_search.h"
#include "text/view_editor.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

Fl_Text_Buffer *stylebuf;
long long style_parsed_bytes;

// One row per style letter, 'A' first.
const Fl_Text_Display::Style_Table_Entry styletable[STYLE_COUNT] = {
    // color         font               size attr
    {FL_BLACK, FL_COURIER, 14, 0},             // 'A' plain code
    {FL_DARK_GREEN, FL_COURIER_ITALIC, 14, 0}, // 'B' line comment
    {FL_DARK_GREEN, FL_COURIER_ITALIC, 14, 0}, // 'C' block comment
    {FL_BLUE, FL_COURIER, 14, 0},              // 'D' string literal
    {FL_DARK_RED, FL_COURIER, 14, 0},          // 'E' preprocessor directive
    {FL_DARK_RED, FL_COURIER_BOLD, 14, 0},     // 'F' type word
    {FL_BLUE, FL_COURIER_BOLD, 14, 0},         // 'G' keyword or brace
};

namespace {

// How the calls of one change are told apart. Each change reaches style_update
// once per editor watching, the editor watched last first (style_changed calls
// it so, and the toolkit calls callbacks newest first): its call mirrors and
// parses the change and records the range it parsed; the call for every other
// editor only redisplays that range.
Fl_Text_Buffer *styled;                 // the text stylebuf styles; set by style_init
std::vector<Fl_Text_Editor *> watchers; // editors registered by style_watch, oldest first
int parsed_start, parsed_end;           // the range the latest change parsed again

// The hold: how many style_hold calls are not yet released, and the span that
// the changes made meanwhile touched, in the text as it is now.
int holds;
bool held_changes; // whether any change came while held
int held_start, held_end;

constexpr int FIRST_CHUNK = 4096;      // bytes parsed first past the changed lines
constexpr int LARGEST_CHUNK = 1 << 20; // the chunks double up to this
constexpr int RESUME_REACH = 4096;     // bytes looked back for where a parse may start

// Scratch kept between changes, so that a change allocates only when it is the
// largest yet: the copied text, its letters, and the placeholder 'A's. Whatever
// grew past SCRATCH_KEPT for one huge change is given back after it.
std::vector<char> text_copy, letters, old_letters, placeholders;
constexpr size_t SCRATCH_KEPT = 4 << 20;

// Frees the scratch buffers that one huge change left large.
void trim_scratch() {
  for (std::vector<char> *scratch : {&text_copy, &letters, &old_letters, &placeholders})
    if (scratch->capacity() > SCRATCH_KEPT) std::vector<char>().swap(*scratch);
}

// Parses the text from start to end, starting in the state carried; the letters
// are left in letters[0 .. end - start).
void parse_range(int start, int end, char carried) {
  size_t n = end - start;
  if (text_copy.size() < n + 1) text_copy.resize(n + 1);
  if (letters.size() < n + 1) letters.resize(n + 1);
  buffer_copy(styled, start, end, text_copy.data());
  letters[0] = carried;
  style_parse_resumed(text_copy.data(), letters.data(), static_cast<int>(n));
  style_parsed_bytes += n;
}

// The end of the first line of the text from pos on, its newline included.
int after_line(int pos) {
  int end = line_end_at(styled, pos);
  return end < styled->length() ? end + 1 : end;
}

// Makes room in stylebuf for count letters at pos, as an insertion. Their
// bytes are left as the room held them: the parse that follows every change
// (at once, when the hold is released, or when the rest of a text read in is
// parsed) writes each of them before anything reads them. The room of a change
// parsed at once is mapped first, on threads; that of a held one is left
// unmapped, so that a file's letters are written once, on the parse's threads,
// after the first lines are drawn.
void insert_room(int pos, int count) {
  // Grow stylebuf to the text's capacity when it grows at all, so that a file
  // read in pieces (for which the loader makes room on the text) moves the
  // letters at most once rather than once per piece.
  const int previous = buffer_growth(stylebuf);
  buffer_set_growth(stylebuf,
                    std::max(previous, buffer_capacity(styled) - (stylebuf->length() + count)));
  if (holds > 0) buffer_grow_gap(stylebuf, pos, count + 1);
  buffer_replace_span(stylebuf, pos, pos, count, [](char *, const char *) {});
  buffer_set_growth(stylebuf, previous);
}

// Mirrors a change into stylebuf: inserted bytes get room, deleted ones go.
// Where the change put bytes in place of others, their letters stay where they
// are, for the parse that follows to write over, so that a replacement of a
// long span (Replace All) neither copies its old letters nor moves them.
void mirror(int pos, int inserted, int deleted) {
  const int kept = std::min(inserted, deleted);
  // Taken out in place: the toolkit's remove would copy the letters first.
  if (deleted > kept)
    buffer_replace_span(stylebuf, pos + kept, pos + deleted, 0, [](char *, const char *) {});
  if (inserted > kept) insert_room(pos + kept, inserted - kept);
}

// Takes a change made while held into the span noted: the span moves as the
// change moves the text after pos, and grows to hold the change.
void note_held_change(int pos, int inserted, int deleted) {
  if (!held_changes) {
    held_changes = true;
    held_start = pos;
    held_end = pos + inserted;
    return;
  }
  auto moved = [&](int at) {
    return at <= pos ? at : at >= pos + deleted ? at - deleted + inserted : pos;
  };
  held_start = std::min(moved(held_start), pos);
  held_end = std::max(moved(held_end), pos + inserted);
}

// While held: makes stylebuf as many 'A's as the text has bytes, all of them
// noted as changed.
void unparsed_letters() {
  const int n = styled->length();
  if (placeholders.size() < static_cast<size_t>(n) + 1) placeholders.assign(n + 1, 'A');
  placeholders[n] = '\0';
  stylebuf->text(placeholders.data());
  placeholders[n] = 'A';
  held_changes = true;
  held_start = 0;
  held_end = n;
}

// Where the parse of a change at pos may start, at most RESUME_REACH bytes
// back on its line: between two bytes where the last parse left a state that
// a parse may start afresh in (style_resume_state), or the line's start. On a line of
// megabytes a keystroke then parses what is near it, not the whole line.
// Gives the state carried in there.
int resume_point(int pos, char *carried) {
  int from = std::max(0, pos - RESUME_REACH);
  int end = std::min(styled->length(), pos + 1);
  if (end > from) {
    int n = end - from;
    if (text_copy.size() < static_cast<size_t>(n) + 1) text_copy.resize(n + 1);
    if (old_letters.size() < static_cast<size_t>(n) + 1) old_letters.resize(n + 1);
    buffer_copy(styled, from, end, text_copy.data());
    buffer_copy(stylebuf, from, end, old_letters.data());
    for (int p = pos; p > from; p--) {
      const char before = text_copy[p - 1 - from];
      const char letter = old_letters[p - 1 - from];
      if (before == '\n') {
        *carried = style_handed_on(letter);
        return p;
      }
      const char next = p < end ? text_copy[p - from] : '\n';
      if (const char state = style_resume_state(letter, before, next)) {
        *carried = state;
        return p;
      }
    }
  }
  int start = line_start_at(styled, pos);
  *carried = start == 0 ? 'A' : style_handed_on(stylebuf->byte_at(start - 1));
  return start;
}

// Parses from the resume point of a mirrored change on until the parse agrees
// again with the letters of the last one: past the change, at a newline that
// hands on the same state, or within a line where both left the same state
// that a parse may start afresh in. Writes the letters back; returns the end of the range
// parsed and puts its start in *start. Parses nothing past limit, the text's
// length or the start of a line past which nothing is parsed yet.
int restyle(int pos, int inserted, int *start, int limit) {
  const int length = limit;
  auto after_line = [length](int at) { return std::min(length, ::after_line(at)); };
  char carried;
  int from = *start = resume_point(pos, &carried);
  // First only a chunk past the change, which usually holds the place where
  // the parse agrees again; if not, the changed lines whole.
  const int change_end = pos + inserted;
  int to = std::min(length, change_end + FIRST_CHUNK);
  bool whole_lines = count_line_breaks(styled, change_end, to) > 0 || to == length;
  if (whole_lines) to = after_line(change_end);
  // In the changed lines only their last newline held a letter before the
  // change; past them every newline did.
  int compare_from = change_end;
  int chunk = FIRST_CHUNK;
  // A long range (a file read in, a long paste) is parsed where it lies, on
  // all cores. Of its newlines only the last one held a letter before.
  int chunks = whole_lines ? parse_chunks(to - from) : 1;
  if (chunks > 1) {
    const char before = stylebuf->byte_at(to - 1);
    BufferPieces text = buffer_pieces(styled);
    WritablePieces style = buffer_writable_pieces(stylebuf);
    parse_in_chunks({text.first, text.second, text.first_length},
                    {style.first, style.second, style.first_length}, from, to, carried, chunks);
    style_parsed_bytes += to - from;
    const char now = stylebuf->byte_at(to - 1);
    if (to == length || style_handed_on(now) == style_handed_on(before)) return to;
    carried = style_handed_on(now);
    from = compare_from = to;
    to = after_line(std::min(length - 1, from + chunk - 1));
  }
  for (;;) {
    parse_range(from, to, carried);
    const char *text = text_copy.data();
    int n = to - from;
    if (old_letters.size() < static_cast<size_t>(n) + 1) old_letters.resize(n + 1);
    buffer_copy(stylebuf, from, to, old_letters.data());
    int stop = -1; // offset of the first byte from which the letters stay as they were
    for (int i = compare_from - from + 1; i <= n; i++) {
      const char before = text[i - 1];
      if (before == '\n' ? style_handed_on(letters[i - 1]) == style_handed_on(old_letters[i - 1])
                         : i < n && letters[i - 1] == old_letters[i - 1] &&
                               style_resume_state(letters[i - 1], before, text[i])) {
        stop = i;
        break;
      }
    }
    if (stop < 0 && !whole_lines) {
      // Ended within a line with nothing agreeing yet: the changed lines whole.
      whole_lines = true;
      to = after_line(change_end);
      continue;
    }
    if (stop >= 0 || to == length) {
      int written = stop >= 0 ? stop : n;
      buffer_overwrite(stylebuf, from, letters.data(), written);
      return from + written;
    }
    buffer_overwrite(stylebuf, from, letters.data(), n);
    carried = style_handed_on(letters[n - 1]); // the chunk ends with a newline
    from = compare_from = to;
    to = after_line(std::min(length - 1, from + chunk - 1));
    chunk = std::min(chunk * 2, LARGEST_CHUNK);
  }
}

// Takes letters for the n bytes just mirrored at pos, then parses its edges
// again until they agree with what lies beyond; returns the end of the range
// whose letters changed and puts its start in *start. Letters already where
// they go (made ahead, style_take_ahead) are not copied.
int restyle_with(int pos, int n, const char *kept, int *start) {
  const WritablePieces style = buffer_writable_pieces(stylebuf);
  if (!(pos + n <= style.first_length && kept == style.first + pos))
    buffer_overwrite(stylebuf, pos, kept, n);
  int before_start, after_start;
  int before_end = restyle(pos, 0, &before_start, styled->length());
  int after_end = restyle(pos + n, 0, &after_start, styled->length());
  *start = std::min(before_start, pos);
  return std::max({before_end, after_end, pos + n});
}

// The parse of a whole text read in, past its first lines, waits until the
// first lines are drawn: [pending_from, end of text) holds no letters yet
// meanwhile, and nothing of it shows. Once every view shown has drawn, the
// rest is parsed in slices of about SLICE_SECONDS, one a turn of the event
// loop when nothing waits to be drawn, so that a key typed meanwhile waits
// for a slice at most. What a view is about to draw, and the lines after its
// cursor, are parsed before every drawing (pending_check_cb); a change before
// the rest is parsed at once, up to the rest, and one that reaches into the
// rest joins it. A hold, style_letters and style_finish parse all of it.
bool pending;
int pending_from;                    // the start of a line
constexpr int DEFER_MIN = 8 << 20;   // smaller texts are parsed whole at once
constexpr int DEFER_LINES = 4096;    // lines parsed first: more than any screen holds
constexpr int SHOWN_MARGIN = 256;    // lines parsed past what a view shows, or its cursor
constexpr double DEFER_POLL = 0.002; // seconds between looks at the views
constexpr int DEFER_POLLS = 250;     // looks at most before the slices begin anyway
constexpr double SLICE_SECONDS = 0.001;
constexpr int SLICE_LEAST = 64 << 10, SLICE_MOST = 64 << 20; // bytes a slice parses
constexpr int SKIPS_MOST = 8; // turns in a row a slice gives way to drawing or input
int polls_left;
int slice_bytes = 1 << 20;
int skips;

void pending_cb(void *);
void pending_idle_cb(void *);
void pending_check_cb(void *);

// Parses what waits up to to (the start of a line, or past the end for all
// of it), on all cores, and has every editor redraw it.
void parse_pending_to(int to) {
  const int length = styled->length();
  const int from = pending_from;
  to = std::min(to, length);
  if (to > from) {
    const char carried = from == 0 ? 'A' : style_handed_on(stylebuf->byte_at(from - 1));
    BufferPieces text = buffer_pieces(styled);
    WritablePieces style = buffer_writable_pieces(stylebuf);
    parse_in_chunks({text.first, text.second, text.first_length},
                    {style.first, style.second, style.first_length}, from, to, carried,
                    parse_chunks(to - from));
    style_parsed_bytes += to - from;
    pending_from = to;
    for (Fl_Text_Editor *editor : watchers)
      editor->redisplay_range(from, to);
  }
  if (pending_from < length) return;
  pending = false;
  before_view_draw = nullptr;
  Fl::remove_timeout(pending_cb);
  Fl::remove_idle(pending_idle_cb);
  Fl::remove_check(pending_check_cb);
}

// Parses all that waits.
void finish_pending() {
  if (pending) parse_pending_to(styled->length());
}

// Whether some editor's window is shown and waits to be drawn.
bool views_undrawn() {
  for (Fl_Text_Editor *editor : watchers) {
    Fl_Window *window = editor->window();
    if (window && window->visible() && (!window->shown() || editor->damage())) return true;
  }
  return false;
}

// Waits for the views' first drawing, then hands on to the slices.
void pending_cb(void *) {
  if (!pending) return;
  if (views_undrawn() && --polls_left > 0) {
    Fl::repeat_timeout(DEFER_POLL, pending_cb);
    return;
  }
  Fl::add_idle(pending_idle_cb);
}

// One slice, unless something waits to be drawn or handled: a key typed is
// then drawn before the next slice.
void pending_idle_cb(void *) {
  if (!pending) return;
  if ((Fl::damage() || Fl::ready()) && ++skips < SKIPS_MOST) return;
  skips = 0;
  const auto start = std::chrono::steady_clock::now();
  const long long reach = static_cast<long long>(pending_from) + slice_bytes;
  parse_pending_to(reach >= styled->length() ? styled->length()
                                             : after_line(static_cast<int>(reach) - 1));
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (took < SLICE_SECONDS / 2) slice_bytes = std::min(SLICE_MOST, 2 * slice_bytes);
  if (took > 2 * SLICE_SECONDS) slice_bytes = std::max(SLICE_LEAST, slice_bytes / 2);
}

// Before every drawing: what each view shows, and the lines after its
// cursor, which its next layout may bring into view, are parsed. Called once
// the events of a turn of the event loop are handled, and again as a view
// begins to draw: a view may draw within that turn (a scroll far ahead, to
// the text's end, shows what was not parsed a moment before).
void pending_check_cb(void *) {
  if (!pending) return;
  int shown = 0;
  for (Fl_Text_Editor *editor : watchers)
    shown = std::max({shown, view_editor_last_shown(editor), editor->insert_position()});
  const int to = skip_lines(styled, std::min(shown, styled->length()), SHOWN_MARGIN);
  if (to > pending_from) parse_pending_to(to);
}

// After a whole text was read in: parses its first lines now and leaves the
// rest for the slices; returns the end of what it parsed, or -1 when the text
// is parsed whole now instead.
int defer_parse() {
  const int length = styled->length();
  if (length < DEFER_MIN) return -1;
  const int first = skip_lines(styled, 0, DEFER_LINES);
  if (first > length / 2) return -1;
  // Every view shows its cursor after a read: it must lie among the first
  // lines, with a screen of them after it.
  for (Fl_Text_Editor *editor : watchers)
    if (editor->insert_position() > skip_lines(styled, 0, DEFER_LINES / 4)) return -1;
  BufferPieces text = buffer_pieces(styled);
  WritablePieces style = buffer_writable_pieces(stylebuf);
  parse_in_chunks({text.first, text.second, text.first_length},
                  {style.first, style.second, style.first_length}, 0, first, 'A', 1);
  style_parsed_bytes += first;
  pending = true;
  pending_from = first;
  polls_left = DEFER_POLLS;
  skips = 0;
  Fl::add_timeout(0, pending_cb);
  Fl::add_check(pending_check_cb);
  before_view_draw = [] { pending_check_cb(nullptr); };
  return first;
}

// Before every letter of the text is parsed afresh (a text read in whole):
// the letters' gap is put where the cursor is, at no cost, so that the first
// keys move none of them.
void place_gap_at_cursor() {
  const int cursor = watchers.empty() ? 0 : watchers.back()->insert_position();
  buffer_move_gap_unkept(stylebuf, std::min(cursor, stylebuf->length()));
}

} // namespace

void style_finish() { finish_pending(); }

bool style_ahead_begin(LettersAhead *ahead, int pos, char *text_block) {
  // Bytes of the line before pos parsed again at most: a line of megabytes
  // with no place to start near pos gets no letters ahead.
  constexpr int REACH_MOST = 1 << 16;
  if (pending && pos > pending_from) return false;
  if (stylebuf->length() != styled->length()) return false;
  int from = pos;
  char carried = 'A';
  // A parse may start at pos only after a newline: the first byte pasted
  // decides whether one after anything else may.
  if (pos > 0 && styled->byte_at(pos - 1) == '\n')
    carried = style_handed_on(stylebuf->byte_at(pos - 1));
  else if (pos > 0)
    from = resume_point(pos - 1, &carried);
  if (pos - from > REACH_MOST) return false;
  if (pos > from) buffer_copy(styled, from, pos, text_block + from);
  ahead->from = ahead->parsed = from;
  ahead->carried = carried;
  return true;
}

void style_ahead_parse(LettersAhead *ahead, const char *text_block, char *letter_block, int end,
                       bool last) {
  const int from = ahead->parsed;
  if (end <= from) return;
  int to = end;
  if (!last) {
    const void *newline = memrchr(text_block + from, '\n', end - from);
    if (!newline) return;
    to = static_cast<int>(static_cast<const char *>(newline) - text_block) + 1;
  }
  parse_in_chunks({text_block, text_block, INT_MAX}, {letter_block, letter_block, INT_MAX}, from,
                  to, ahead->carried, 1);
  ahead->carried = style_handed_on(letter_block[to - 1]);
  ahead->parsed = to;
}

void style_ahead_join(LettersAhead *ahead, const LettersAhead &second, const char *text_block,
                      char *letter_block) {
  if (ahead->parsed != second.from) return;
  if (ahead->carried != 'A' && second.parsed > second.from)
    parse_again({text_block, text_block, INT_MAX}, {letter_block, letter_block, INT_MAX},
                second.from, second.parsed, ahead->carried);
  ahead->parsed = second.parsed;
  ahead->carried = second.parsed > second.from ? style_handed_on(letter_block[second.parsed - 1])
                                               : ahead->carried;
}

const char *style_take_ahead(const LettersAhead &ahead, char *letter_block, int capacity, int pos) {
  if (stylebuf->length() != styled->length()) {
    free(letter_block);
    return nullptr;
  }
  buffer_take_storage(stylebuf, letter_block, capacity, pos);
  style_parsed_bytes += ahead.parsed - ahead.from;
  return letter_block + pos;
}

void style_make_room(int pos, int bytes) { buffer_grow_gap(stylebuf, pos, bytes + 1); }

std::string style_letters(int start, int end) {
  finish_pending();
  std::string kept(end - start, '\0');
  if (end > start)
    each_run(buffer_pieces(stylebuf), start, end,
             [&](const char *run, int n, int at) { memcpy(&kept[at - start], run, n); });
  return kept;
}

void style_init(Fl_Text_Buffer *text) {
  pending = false;
  before_view_draw = nullptr;
  Fl::remove_timeout(pending_cb);
  Fl::remove_idle(pending_idle_cb);
  Fl::remove_check(pending_check_cb);
  styled = text;
  int n = styled->length();
  if (!stylebuf) stylebuf = new Fl_Text_Buffer(n);
  stylebuf->canUndo(0);
  char *style = static_cast<char *>(malloc(n + 1));
  memset(style, 'A', n);
  style[n] = '\0';
  char *bytes = styled->text();
  style_parse(bytes, style, n);
  stylebuf->text(style);
  free(style);
  free(bytes);
}

namespace {

// style_update's work for editor, the letters of the inserted bytes given when
// they are known (letter_count of them).
void update(int pos, int inserted, int deleted, Fl_Text_Editor *editor, const char *letters,
            int letter_count) {
  if (inserted == 0 && deleted == 0) {
    stylebuf->unselect();
    return;
  }
  if (watchers.empty() || editor == watchers.back()) {
    const char *kept = letter_count == inserted ? letters : nullptr;
    // A change made while no editor watched (possible only before the first
    // view or in tests) would leave the letters out of step: start afresh.
    if (stylebuf->length() - deleted + inserted != styled->length()) {
      if (holds > 0) {
        unparsed_letters();
        return;
      }
      style_init(styled);
      parsed_start = 0;
      parsed_end = styled->length();
    } else if (pending) {
      // The rest waits. A change before it (the newline that ends the last
      // line parsed kept) is parsed now, up to the rest; one that reaches
      // into the rest, or whose letters were kept, joins it from its line on.
      mirror(pos, inserted, deleted);
      stylebuf->select(pos, std::max(0, pos + inserted - deleted));
      parsed_start = parsed_end = 0;
      if (pos + deleted < pending_from && !kept) {
        pending_from += inserted - deleted;
        parsed_end = restyle(pos, inserted, &parsed_start, pending_from);
        trim_scratch();
      } else {
        pending_from = std::min(pending_from, line_start_at(styled, pos));
        if (kept) finish_pending();
      }
    } else {
      mirror(pos, inserted, deleted);
      // The toolkit orders the ends; a deletion at the very start must not
      // select before the text.
      stylebuf->select(pos, std::max(0, pos + inserted - deleted));
      if (holds > 0) {
        note_held_change(pos, inserted, deleted);
        parsed_start = parsed_end = 0;
        return;
      }
      parsed_end = kept ? restyle_with(pos, inserted, kept, &parsed_start)
                        : restyle(pos, inserted, &parsed_start, styled->length());
      trim_scratch();
    }
  }
  if (holds > 0) return;
  if (parsed_end > parsed_start) editor->redisplay_range(parsed_start, parsed_end);
}

} // namespace

void style_update(int pos, int inserted, int deleted, int, const char *, void *editor) {
  update(pos, inserted, deleted, static_cast<Fl_Text_Editor *>(editor), nullptr, 0);
}

void style_changed(int pos, int inserted, int deleted, const char *letters, int letter_count) {
  for (auto editor = watchers.rbegin(); editor != watchers.rend(); ++editor)
    update(pos, inserted, deleted, *editor, letters, letter_count);
}

void style_hold() {
  finish_pending();
  holds++;
}

void style_release() {
  if (holds == 0 || --holds > 0 || !held_changes) return;
  held_changes = false;
  int start = 0, end = styled->length();
  // A change made while no editor watched left the letters out of step.
  if (stylebuf->length() != styled->length()) {
    style_init(styled);
  } else {
    const bool whole = held_start == 0 && held_end == end;
    if (whole) place_gap_at_cursor();
    const int deferred = whole ? defer_parse() : -1;
    if (deferred >= 0) {
      end = deferred;
    } else {
      end = restyle(held_start, held_end - held_start, &start, end);
      trim_scratch();
    }
  }
  parsed_start = start;
  parsed_end = end;
  if (end > start)
    for (Fl_Text_Editor *editor : watchers)
      editor->redisplay_range(start, end);
}

StyleHold::StyleHold() { style_hold(); }

StyleHold::~StyleHold() { style_release(); }

void style_unfinished_cb(int, void *) {}

void style_show(Fl_Text_Editor *editor) {
  editor->highlight_data(stylebuf, styletable, STYLE_COUNT, 'A', style_unfinished_cb, nullptr);
}

void style_watch(Fl_Text_Editor *editor) { watchers.push_back(editor); }

void style_unwatch(Fl_Text_Editor *editor) {
  watchers.erase(std::find(watchers.begin(), watchers.end(), editor));
}
