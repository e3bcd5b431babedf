#include "styling/style_buffer.h"

#include "app/buffer_access.h"
#include "app/document.h"
#include "styling/style_parse.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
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

// How the calls of one change are told apart. The text buffer calls
// style_update once for every registered editor, newest first, with the same
// position and counts. The first call of a change mirrors and parses it and
// records those arguments, the text's length after the change and the range it
// parsed; a later call that matches the record, comes from an editor not yet
// served and is one of the watchers - 1 still expected only redisplays that
// range. Anything else is a new change. style_watch and style_unwatch forget
// the record, so a view opened or closed between changes never counts towards
// the change before it, and a repeated identical change (Delete pressed twice at
// one place) starts afresh because its first editor was already served.
int watchers; // editors registered by style_watch and not yet removed
struct Change {
  int pos, inserted, deleted; // the arguments of the change being served
  int length;                 // the text's length after it
  int start, end;             // the range parsed again
} change;
int calls_expected;         // calls of the change still to come
std::vector<void *> served; // editors already given the change's redisplay

constexpr int FIRST_CHUNK = 4096;      // bytes parsed first past the changed lines
constexpr int LARGEST_CHUNK = 1 << 20; // the chunks double up to this

// Scratch kept between changes, so that a change allocates only when it is the
// largest yet: the copied text, its letters, and the placeholder 'A's. Whatever
// grew past SCRATCH_KEPT for one huge change is given back after it.
std::vector<char> text_copy, letters, placeholders;
constexpr size_t SCRATCH_KEPT = 4 << 20;

// Frees the scratch buffers that one huge change left large.
void trim_scratch() {
  for (std::vector<char> *scratch : {&text_copy, &letters, &placeholders})
    if (scratch->capacity() > SCRATCH_KEPT) std::vector<char>().swap(*scratch);
}

// The state that a newline with this letter hands on to the next line: only
// block comments and strings carry over; everything else ends at the newline.
char handed_on(char letter) { return letter == 'C' || letter == 'D' ? letter : 'A'; }

// Parses the text from start to end, starting in the state carried; the letters
// are left in letters[0 .. end - start).
void parse_range(int start, int end, char carried) {
  size_t n = end - start;
  if (text_copy.size() < n + 1) text_copy.resize(n + 1);
  if (letters.size() < n + 1) letters.resize(n + 1);
  buffer_copy(textbuf, start, end, text_copy.data());
  letters[0] = carried;
  style_parse(text_copy.data(), letters.data(), static_cast<int>(n));
  style_parsed_bytes += n;
}

// The start of the line holding pos. The toolkit's line_start and line_end
// step a character at a time through its own calls, which on a line of
// megabytes costs more than parsing it; these search the buffer's two runs.
int line_start_at(int pos) {
  BufferPieces text = buffer_pieces(textbuf);
  if (pos > text.first_length) {
    int n = pos - text.first_length;
    if (const void *newline = memrchr(text.second, '\n', n))
      return text.first_length +
             static_cast<int>(static_cast<const char *>(newline) - text.second) + 1;
    pos = text.first_length;
  }
  const void *newline = memrchr(text.first, '\n', pos);
  return newline ? static_cast<int>(static_cast<const char *>(newline) - text.first) + 1 : 0;
}

// The position of the first newline at or after pos, or the text's length.
int line_end_at(int pos) {
  BufferPieces text = buffer_pieces(textbuf);
  if (pos < text.first_length) {
    if (const void *newline = memchr(text.first + pos, '\n', text.first_length - pos))
      return static_cast<int>(static_cast<const char *>(newline) - text.first);
    pos = text.first_length;
  }
  int offset = pos - text.first_length;
  const void *newline = memchr(text.second + offset, '\n', text.second_length - offset);
  return newline ? text.first_length +
                       static_cast<int>(static_cast<const char *>(newline) - text.second)
                 : text.first_length + text.second_length;
}

// The end of the first line of the text from pos on, its newline included.
int after_line(int pos) {
  int end = line_end_at(pos);
  return end < textbuf->length() ? end + 1 : end;
}

// Mirrors a change into stylebuf: inserted bytes become 'A', deleted ones go.
void mirror(int pos, int inserted, int deleted) {
  if (inserted == 0) {
    stylebuf->remove(pos, pos + deleted);
    return;
  }
  // Grow stylebuf to textbuf's capacity when it grows at all, so that a file
  // read in pieces (for which the loader reserves room on textbuf) copies the
  // letters once rather than once per piece.
  int room = buffer_capacity(stylebuf) - stylebuf->length() + deleted;
  int previous = 0;
  bool grows = inserted > room;
  if (grows) {
    int growth = buffer_capacity(textbuf) - (stylebuf->length() - deleted + inserted);
    previous = buffer_reserve_growth(stylebuf, growth);
  }
  // One run of 'A's serves every insertion; a NUL cuts it to this one's length.
  if (placeholders.size() < static_cast<size_t>(inserted) + 1)
    placeholders.assign(inserted + 1, 'A');
  placeholders[inserted] = '\0';
  stylebuf->replace(pos, pos + deleted, placeholders.data());
  placeholders[inserted] = 'A';
  if (grows) buffer_restore_growth(stylebuf, previous);
}

// Parses the lines a mirrored change touched, then the lines after them until
// a newline hands on the same state as before; writes the letters back and
// returns the end of the range parsed (which starts at the line of pos).
int restyle(int pos, int inserted) {
  int length = textbuf->length();
  int start = line_start_at(pos);
  char carried = start == 0 ? 'A' : handed_on(stylebuf->byte_at(start - 1));
  int from = start;
  int to = after_line(pos + inserted);
  // In the changed lines only their last newline held a letter before the
  // change; past them every newline did.
  int compare_from = pos + inserted;
  int chunk = FIRST_CHUNK;
  for (;;) {
    parse_range(from, to, carried);
    const char *text = text_copy.data();
    int n = to - from;
    int stop = -1; // offset just past the first newline that hands on as before
    for (int i = compare_from - from; i < n; i++) {
      const char *newline = static_cast<const char *>(memchr(text + i, '\n', n - i));
      if (!newline) break;
      i = static_cast<int>(newline - text);
      if (handed_on(letters[i]) == handed_on(stylebuf->byte_at(from + i))) {
        stop = i + 1;
        break;
      }
    }
    if (stop >= 0 || to == length) {
      int written = stop >= 0 ? stop : n;
      buffer_overwrite(stylebuf, from, letters.data(), written);
      return from + written;
    }
    buffer_overwrite(stylebuf, from, letters.data(), n);
    carried = handed_on(letters[n - 1]); // the chunk ends with a newline
    from = compare_from = to;
    to = after_line(std::min(length - 1, from + chunk - 1));
    chunk = std::min(chunk * 2, LARGEST_CHUNK);
  }
}

} // namespace

void style_init() {
  int n = textbuf->length();
  if (!stylebuf) stylebuf = new Fl_Text_Buffer(n);
  stylebuf->canUndo(0);
  char *style = static_cast<char *>(malloc(n + 1));
  memset(style, 'A', n);
  style[n] = '\0';
  char *text = textbuf->text();
  style_parse(text, style, n);
  stylebuf->text(style);
  free(style);
  free(text);
  calls_expected = 0;
}

void style_update(int pos, int inserted, int deleted, int, const char *, void *editor) {
  if (inserted == 0 && deleted == 0) {
    stylebuf->unselect();
    calls_expected = 0;
    return;
  }
  bool same_change = calls_expected > 0 && pos == change.pos && inserted == change.inserted &&
                     deleted == change.deleted && textbuf->length() == change.length &&
                     std::find(served.begin(), served.end(), editor) == served.end();
  if (same_change) {
    calls_expected--;
  } else {
    // A change made while no editor watched (possible only before the first
    // view or in tests) would leave the letters out of step: start afresh.
    if (stylebuf->length() - deleted + inserted != textbuf->length()) {
      style_init();
      change = {pos, inserted, deleted, textbuf->length(), 0, textbuf->length()};
    } else {
      mirror(pos, inserted, deleted);
      // The toolkit orders the ends; a deletion at the very start must not
      // select before the text.
      stylebuf->select(pos, std::max(0, pos + inserted - deleted));
      int end = restyle(pos, inserted);
      change = {pos, inserted, deleted, textbuf->length(), line_start_at(pos), end};
      trim_scratch();
    }
    calls_expected = watchers - 1;
    served.clear();
  }
  served.push_back(editor);
  if (change.end > change.start)
    static_cast<Fl_Text_Editor *>(editor)->redisplay_range(change.start, change.end);
}

void style_unfinished_cb(int, void *) {}

void style_show(Fl_Text_Editor *editor) {
  editor->highlight_data(stylebuf, styletable, STYLE_COUNT, 'A', style_unfinished_cb, nullptr);
}

void style_watch(Fl_Text_Editor *editor) {
  textbuf->add_modify_callback(style_update, editor);
  watchers++;
  calls_expected = 0;
}

void style_unwatch(Fl_Text_Editor *editor) {
  textbuf->remove_modify_callback(style_update, editor);
  watchers--;
  calls_expected = 0;
}
