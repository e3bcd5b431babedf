#include "app/undo.h"

#include "app/next_change.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/memory_check.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "text/buffer_access.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// One change of the text: at pos, removed bytes gave way to added bytes.
struct Change {
  int pos;
  int removed;
  int added;
};

// A step: its changes in the order they were made, and the bytes the text no
// longer holds. For each change the text holds its removed bytes and a NUL,
// and, while the step stands undone, its added bytes and a NUL after them: a
// step that can be undone finds its added bytes in the text itself, which
// holds them just as they were added until the step is undone, so that a
// paste of megabytes is recorded without a copy. Every piece can be handed to
// the toolkit as it is.
struct Step {
  std::vector<Change> changes;
  std::string text;
  bool apart = false; // one change standing for replacements in several places
  // The style letters of the text its undo puts back, over the whole span it
  // touches (a Replace All), or nothing: the undo takes them and parses only
  // the span's edges.
  std::string letters;
};

// The history: steps[0 .. done) can be undone, newest last; steps[done ..)
// can be redone, the next one first.
std::deque<Step> steps;
size_t done;
size_t held; // bytes the steps hold, as step_bytes counts them

// The save point: the value of done at which the text is the file's, as last
// loaded or saved; NO_SAVE_POINT once no undo or redo can bring that text back.
constexpr size_t NO_SAVE_POINT = static_cast<size_t>(-1);
size_t saved;

// What the next change may join: the newest step, when that step is still
// open to it. Describes the newest step only; any new step sets it afresh.
enum class Join {
  nothing,      // the newest step is closed
  typed_insert, // typing: an insertion at pos, from widget, in time
  typed_delete, // Backspace or Delete: a deletion ending or starting at pos
  insertion,    // an insertion at pos, outside typing and commands
};
struct {
  Join kind;
  int pos;
  const void *widget; // the widget typed into; only compared
  double time;        // when the last key's change came
} join;

// The outermost UndoStep that lives, if any.
struct {
  int depth;          // guards alive
  bool forgetting;    // the outermost is new_history
  bool started;       // the outermost has begun its step
  bool has_insertion; // and that step holds an insertion
} scope;

// The key being handled, if any: changes made meanwhile are typing.
struct KeyState {
  bool active;
  bool started;       // this key's first change began or joined a step
  const void *widget; // the focus when the key came
} key;

bool applying; // set while undo or redo changes the text
Fl_Event_Dispatch previous_dispatch;

double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

size_t step_bytes(const Step &step) {
  return sizeof(Step) + step.changes.capacity() * sizeof(Change) + step.text.capacity() +
         step.letters.capacity();
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool has_blank(const char *bytes, int n) {
  for (int i = 0; i < n; i++)
    if (is_blank(bytes[i])) return true;
  return false;
}

// Whether the n bytes of textbuf from pos on hold a blank.
bool text_has_blank(int pos, int n) {
  bool blank = false;
  each_run(buffer_pieces(textbuf), pos, pos + n, [&blank](const char *bytes, int count, int) {
    blank = blank || has_blank(bytes, count);
  });
  return blank;
}

// Makes room in text for more bytes: twice the room when it grows, so that
// many small changes copy the text seldom, yet no more than needed for one
// large change, whose bytes would otherwise be held twice over.
void make_room(std::string &text, size_t more) {
  size_t needed = text.size() + more;
  if (needed > text.capacity()) text.reserve(std::max(needed, 2 * text.capacity()));
}

// Appends the n bytes of textbuf from pos on to text.
// Run by run where the buffer keeps them, so that a large insertion (a paste)
// is copied once, not also filled beforehand.
void append_text(std::string &text, int pos, int n) {
  if (n == 0) return;
  each_run(buffer_pieces(textbuf), pos, pos + n,
           [&text](const char *bytes, int count, int) { text.append(bytes, count); });
}

// Drops the steps that could be redone and begins a new, empty step.
// The room a command's step takes before its change is made (UndoStep's
// reserve_removal, expect_replacements): the new step's text and changes.
std::string reserved_text;
std::vector<Change> reserved_changes;

void begin_step() {
  if (saved != NO_SAVE_POINT && saved > done) saved = NO_SAVE_POINT;
  while (steps.size() > done) {
    held -= step_bytes(steps.back());
    steps.pop_back();
  }
  steps.emplace_back();
  steps.back().text.swap(reserved_text);
  steps.back().changes.swap(reserved_changes);
  held += step_bytes(steps.back());
  done = steps.size();
}

// The most bytes of style letters a Replace All's step keeps per byte it holds.
constexpr long long LETTERS_PER_STEP_BYTE = 8;

// Whether count replacements of n bytes, over a span of span bytes, are
// recorded as that one span: they would take more memory one by one.
bool recorded_whole(long long count, int n, long long span) {
  return count * static_cast<long long>(sizeof(Change) + n + 1) > span + 1;
}

// The bytes a step of such replacements holds, as step_bytes counts them, but
// for the letters.
long long replacements_bytes(long long count, int n, long long span) {
  const long long text = recorded_whole(count, n, span) ? span + 1 : count * (n + 1);
  const long long changes = recorded_whole(count, n, span) ? 1 : count;
  return static_cast<long long>(sizeof(Step)) + changes * static_cast<long long>(sizeof(Change)) +
         text;
}

// Whether a step of such replacements keeps the span's style letters: when
// they cost no more than a few times what it holds anyway, so that a Replace
// All of few occurrences far apart still holds little.
bool keeps_letters(long long count, int n, long long span) {
  return span <= LETTERS_PER_STEP_BYTE * replacements_bytes(count, n, span);
}

// Forgets the letters step keeps: a change joined it, so that its undo no
// longer puts back the text they were kept for.
void drop_letters(Step &step) {
  held -= step.letters.capacity();
  std::string().swap(step.letters);
  held += step.letters.capacity();
}

// Adds a change, just made, to the newest step, which can be undone: its
// removed bytes are kept, its added ones are in the text. An insertion that
// goes on where the last change's added bytes end, and a deletion at the very
// place of a deletion before it (Delete pressed again), extend that change.
void append_change(int pos, int inserted, int deleted, const char *deleted_text) {
  Step &step = steps.back();
  if (!step.letters.empty()) drop_letters(step);
  size_t before = step_bytes(step);
  Change *last = step.changes.empty() ? nullptr : &step.changes.back();
  if (last && deleted == 0 && pos == last->pos + last->added) {
    last->added += inserted;
  } else if (last && inserted == 0 && last->added == 0 && pos == last->pos) {
    make_room(step.text, deleted);
    step.text.pop_back();
    step.text.append(deleted_text, deleted);
    step.text.push_back('\0');
    last->removed += deleted;
  } else {
    make_room(step.text, deleted + 1);
    step.changes.push_back({pos, deleted, inserted});
    step.text.append(deleted_text, deleted);
    step.text.push_back('\0');
  }
  held = held - before + step_bytes(step);
}

// Adds a change, just made, that r announced to the newest step as the
// replacements it stands for, each a change of its own as if made one after
// another; or, when those would take more memory than the span whole (many
// occurrences close together), as one change that stands for them. False,
// recording nothing, when the change is not the one announced.
bool append_replacements(NextChange &r, int pos, int inserted, int deleted,
                         const char *deleted_text) {
  if (!r.at || r.count <= 0) return false;
  const long long span = static_cast<long long>(r.at[r.count - 1]) + r.n - r.at[0];
  if (pos != r.at[0] || deleted != span ||
      inserted != span + static_cast<long long>(r.count) * (r.m - r.n))
    return false;
  Step &step = steps.back();
  const bool first = step.changes.empty();
  if (!step.letters.empty()) drop_letters(step);
  if (recorded_whole(r.count, r.n, deleted)) {
    append_change(pos, inserted, deleted, deleted_text);
    step.apart = step.apart || r.count > 1;
  } else {
    size_t before = step_bytes(step);
    step.changes.reserve(step.changes.size() + r.count);
    make_room(step.text, static_cast<size_t>(r.count) * (r.n + 1));
    for (int i = 0; i < r.count; i++) {
      step.changes.push_back({r.at[i] + i * (r.m - r.n), r.n, r.m});
      step.text.append(deleted_text + (r.at[i] - pos), r.n);
      step.text.push_back('\0');
    }
    held = held - before + step_bytes(step);
  }
  // The letters fit the step's undo only when the step is this change alone.
  if (first && r.letters.size() == static_cast<size_t>(deleted)) {
    held -= step.letters.capacity();
    step.letters.swap(r.letters);
    held += step.letters.capacity();
  }
  return true;
}

// Drops the oldest steps while the history holds more than it may. The
// newest step always stays.
void keep_bound() {
  size_t limit = std::max(UNDO_MEMORY, static_cast<size_t>(textbuf->length()));
  while (held > limit && steps.size() > 1) {
    held -= step_bytes(steps.front());
    steps.pop_front();
    done--;
    saved = saved == 0 ? NO_SAVE_POINT : saved == NO_SAVE_POINT ? saved : saved - 1;
  }
}

// Whether a typed change goes on with the typed group that the newest step is.
bool continues_typing(int pos, int inserted, int deleted, double now) {
  if (join.widget != key.widget || now - join.time >= UNDO_PAUSE) return false;
  if (inserted && !deleted) return join.kind == Join::typed_insert && pos == join.pos;
  if (deleted && !inserted)
    return join.kind == Join::typed_delete && (pos == join.pos || pos + deleted == join.pos);
  return false;
}

void record(int pos, int inserted, int deleted, const char *deleted_text, NextChange &announced);

// Tells the user, outside the change, that its step could not be kept.
void history_lost_cb(void *) {
  show_alert("Not enough memory to keep the history: the edits so far can no longer be undone.");
}

} // namespace

// A change whose step the memory cannot hold is kept in the text all the
// same, and the history, which no longer leads back to the text it held, is
// forgotten.
void undo_record(int pos, int inserted, int deleted, const char *deleted_text,
                 NextChange &announced) {
  if ((inserted == 0 && deleted == 0) || applying) return;
  try {
    record(pos, inserted, deleted, deleted_text, announced);
  } catch (const std::bad_alloc &) {
    undo_clear();
    saved = NO_SAVE_POINT;
    Fl::add_timeout(0, history_lost_cb);
  }
}

namespace {

void record(int pos, int inserted, int deleted, const char *deleted_text, NextChange &announced) {
  if (scope.depth > 0 && scope.forgetting) return;
  if (deleted > 0 && !deleted_text) {
    // Nothing says what went: no older step can be undone any more, and
    // the file's text is out of reach.
    undo_clear();
    saved = NO_SAVE_POINT;
    return;
  }
  const bool typing = scope.depth == 0 && key.active;
  const double now = typing ? undo_clock() : 0;
  bool joins;
  if (scope.depth > 0) {
    joins = scope.started;
    scope.started = true;
  } else if (typing) {
    joins = key.started || continues_typing(pos, inserted, deleted, now);
    key.started = true;
  } else {
    joins = join.kind == Join::insertion && inserted && !deleted && pos == join.pos;
  }
  // A change made at the save point never joins the step before it, whose
  // end the save point is.
  if (!joins || done == 0 || done < steps.size() || done == saved) begin_step();
  if (!append_replacements(announced, pos, inserted, deleted, deleted_text))
    append_change(pos, inserted, deleted, deleted_text);

  if (scope.depth > 0) {
    scope.has_insertion = scope.has_insertion || inserted > 0;
    join.kind = Join::nothing;
  } else if (typing) {
    bool blank = inserted ? text_has_blank(pos, inserted) : has_blank(deleted_text, deleted);
    join = {inserted ? Join::typed_insert : Join::typed_delete, pos + inserted, key.widget, now};
    if (blank) join.kind = Join::nothing;
  } else {
    join.kind = inserted ? Join::nothing : Join::insertion;
    join.pos = pos;
  }
  keep_bound();
}

// The event dispatch: a key is handled with key set, so that what it changes
// counts as typing.
int dispatch(int event, Fl_Window *window) {
  if (event != FL_KEYBOARD)
    return previous_dispatch ? previous_dispatch(event, window) : Fl::handle_(event, window);
  KeyState outer = key;
  key = {true, false, Fl::focus()};
  int used = previous_dispatch ? previous_dispatch(event, window) : Fl::handle_(event, window);
  key = outer;
  return used;
}

// The smallest range that holds every change applied so far, in the text as it
// now is, whether any of them put text in, and how many bytes they put in.
struct Span {
  int start = -1;
  int end = -1;
  bool put_in = false;
  long long put_in_bytes = 0;
  bool apart = false; // put in at several places, whatever the range holds

  // Takes in a change just applied: at pos, removed bytes gave way to added.
  void add(int pos, int removed, int added) {
    if (start < 0) {
      start = pos;
      end = pos + added;
    } else {
      // Ends of the range inside the removed bytes go to the edges of the added ones.
      auto moved = [&](int p, int inside) {
        return p >= pos + removed ? p + added - removed : p > pos ? inside : p;
      };
      start = std::min(moved(start, pos), pos);
      end = std::max(moved(end, pos + added), pos + added);
    }
    put_in = put_in || added > 0;
    put_in_bytes += added;
  }

  // Whether the range holds nothing but what the changes put in: one stretch
  // put back, not several far apart with the user's text between them.
  bool only_put_in() const { return put_in && !apart && end - start <= put_in_bytes; }
};

// Places the cursor after what was put back, or where text went (or, for
// text put back in several places, at the first of them), and scrolls editor
// there. Nothing is left selected, so that the next key inserts rather than
// replaces what the undo or redo brought back.
void show_span(Fl_Text_Editor *editor, const Span &span) {
  textbuf->unselect();
  editor->insert_position(span.only_put_in() ? span.end : span.start);
  editor->show_insert_position();
}

// Sets the document's modified flag to whether the text now differs from the
// file's and retitles every view with it.
void follow_save_point() {
  changed = saved != done;
  textbuf->call_modify_callbacks();
}

// Whether the changes of step follow one another through the text: each at
// or after the end of what the one before put in, so that none moves another.
// Puts in *shift the bytes they put in, less those they took out.
bool in_text_order(const Step &step, long long *shift) {
  *shift = 0;
  for (size_t i = 0; i < step.changes.size(); i++) {
    const Change &c = step.changes[i];
    if (i > 0 && c.pos < step.changes[i - 1].pos + step.changes[i - 1].added) return false;
    *shift += c.added - c.removed;
  }
  return true;
}

// Applies a step whose changes are in text order, and which put in shift bytes
// more than they took out, as one change of the text: the span from its first
// change to the end of its last is built anew, with the bytes each change took
// out (backwards) or put in (forwards) in its place. Returns the span touched.
Span apply_at_once(const Step &step, bool backwards, long long shift) {
  const Change &first = step.changes.front();
  // Where the span ends in the text as it is, and how long it is to become.
  const Change &last = step.changes.back();
  const int end = static_cast<int>(last.pos + last.added - (backwards ? 0 : shift));
  const int length = static_cast<int>(end - first.pos + (backwards ? -shift : shift));
  long long put = 0; // the bytes put in
  buffer_replace_span(textbuf, first.pos, end, length, [&](char *out, const char *old) {
    const char *text = step.text.data();
    int from = first.pos; // in the text as it is
    long long moved = 0;  // how far the changes before this one moved it forwards
    for (const Change &c : step.changes) {
      const char *removed = text;
      const char *added = removed + c.removed + 1;
      text = added + c.added + 1;
      const int at = backwards ? c.pos : static_cast<int>(c.pos - moved);
      memcpy(out, old + (from - first.pos), at - from);
      out += at - from;
      const int n = backwards ? c.removed : c.added;
      memcpy(out, backwards ? removed : added, n);
      out += n;
      put += n;
      from = at + (backwards ? c.added : c.removed);
      moved += c.added - c.removed;
    }
  });
  Span touched;
  touched.start = first.pos;
  touched.end = first.pos + length;
  touched.put_in = put > 0;
  touched.put_in_bytes = put;
  touched.apart = step.apart;
  return touched;
}

// The span that applying step backwards (undo) or forwards (redo) touches.
Span span_of(const Step &step, bool backwards) {
  Span span;
  if (backwards)
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c)
      span.add(c->pos, c->added, c->removed);
  else
    for (const Change &c : step.changes)
      span.add(c.pos, c.removed, c.added);
  span.apart = step.apart;
  return span;
}

// Takes the added bytes of step, which can be undone, from the text into its
// text, after each change's removed bytes; added holds them per change, or,
// when empty, they are where each change put them in the text as it is (as
// for changes in text order, none of which moves or touches another's).
void keep_added(Step &step, const std::vector<std::string> &added) {
  size_t size = step.text.size();
  for (const Change &c : step.changes)
    size += c.added + 1;
  std::string text;
  text.reserve(size);
  const char *removed = step.text.data();
  for (size_t i = 0; i < step.changes.size(); i++) {
    const Change &c = step.changes[i];
    text.append(removed, c.removed + 1);
    removed += c.removed + 1;
    if (added.empty())
      append_text(text, c.pos, c.added);
    else
      text.append(added[i]);
    text.push_back('\0');
  }
  step.text.swap(text);
}

// Lets go of the added bytes of step, redone: the text holds them again. In
// place, so that it needs no memory once the text has changed.
void drop_added(Step &step) {
  char *text = &step.text[0];
  size_t to = 0, from = 0;
  for (const Change &c : step.changes) {
    memmove(text + to, text + from, c.removed + 1);
    to += c.removed + 1;
    from += c.removed + 1 + c.added + 1;
  }
  step.text.resize(to);
  step.text.shrink_to_fit();
}

// Applies step change by change: a step whose changes are out of text order,
// as Backspace pressed again and again or a drag and drop make; such steps are
// few, small changes. Backwards, each change's added bytes are taken from the
// text just before it is undone, where nothing after it has moved them.
void apply_one_by_one(Step &step, bool backwards) {
  const char *text = step.text.data();
  if (backwards) {
    std::vector<std::string> added(step.changes.size());
    const char *end = text + step.text.size();
    for (size_t i = step.changes.size(); i-- > 0;) {
      const Change &c = step.changes[i];
      const char *removed = end - c.removed - 1;
      append_text(added[i], c.pos, c.added);
      textbuf->replace(c.pos, c.pos + c.added, removed);
      end = removed;
    }
    keep_added(step, added);
  } else {
    for (const Change &c : step.changes) {
      const char *removed = text;
      const char *added = removed + c.removed + 1;
      textbuf->replace(c.pos, c.pos + c.removed, added);
      text = added + c.added + 1;
    }
  }
}

// Where an insert position at pos ends when step is applied change by change,
// each change moving it as the toolkit moves a view's insert position through
// a replacement: out of removed text to where it was, past it with the text.
int moved_through(const Step &step, bool backwards, int pos) {
  auto move = [&pos](int at, int removed, int added) {
    if (pos > at) pos = pos < at + removed ? at : pos + added - removed;
  };
  if (backwards)
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c)
      move(c->pos, c->added, c->removed);
  else
    for (const Change &c : step.changes)
      move(c.pos, c.removed, c.added);
  return pos;
}

// Applies step backwards (undo) or forwards (redo) as asked from editor,
// recording nothing, and returns the span it touched. The changes of a step
// in text order (a Replace All, a paste, a word typed) become one change of
// the text, built where it goes; the other views' insert positions still end
// where its changes one by one would leave them.
Span apply(Step &step, bool backwards, Fl_Text_Editor *editor) {
  applying = true;
  const size_t before = step_bytes(step);
  long long shift;
  Span span;
  if (!step.changes.empty() && in_text_order(step, &shift)) {
    if (backwards) keep_added(step, {});
    std::vector<std::pair<Fl_Text_Editor *, int>> others;
    for (EditorWindow *view : view_list)
      if (view->text_editor != editor)
        others.push_back({view->text_editor,
                          moved_through(step, backwards, view->text_editor->insert_position())});
    span = apply_at_once(step, backwards, shift);
    for (const auto &[other, pos] : others)
      other->insert_position(pos);
  } else {
    apply_one_by_one(step, backwards);
    span = span_of(step, backwards);
  }
  if (!backwards) drop_added(step);
  held = held - before + step_bytes(step);
  applying = false;
  return span;
}

// Whether the memory to apply step can be had; if not, says so.
bool memory_for_step(const Step &step, bool backwards) {
  ChangeSize change;
  long long shift;
  if (step.changes.size() > 1 && in_text_order(step, &shift)) {
    // One change of the span from the first change to the end of the last.
    const Change &first = step.changes.front(), &last = step.changes.back();
    change.removed = last.pos + last.added - (backwards ? 0 : shift) - first.pos;
    change.inserted = change.removed + (backwards ? -shift : shift);
  } else {
    for (const Change &c : step.changes) {
      long long in = backwards ? c.removed : c.added;
      change.inserted += in;
      change.removed += backwards ? c.added : c.removed;
      change.piece = std::max(change.piece, in);
    }
    if (step.changes.size() < 2) change.piece = 0;
  }
  // An undo keeps the bytes it takes out, for a redo.
  if (backwards)
    for (const Change &c : step.changes)
      change.history += c.added + 1;
  if (memory_for_change(change)) return true;
  if (backwards)
    show_alert("Not enough memory to undo.");
  else
    show_alert("Not enough memory to redo.");
  return false;
}

} // namespace

double (*undo_clock)() = steady_seconds;

void undo_init() {
  static bool started;
  if (started) return;
  started = true;
  textbuf->canUndo(0);
  previous_dispatch = Fl::event_dispatch();
  Fl::event_dispatch(dispatch);
}

void undo_clear() {
  steps.clear();
  done = 0;
  held = 0;
  saved = 0;
  join.kind = Join::nothing;
}

void undo_mark_saved() {
  saved = done;
  join.kind = Join::nothing;
}

int undo(Fl_Text_Editor *editor) {
  join.kind = Join::nothing;
  if (done == 0) return 0;
  if (!memory_for_step(steps[done - 1], true)) return 1;
  done--;
  const std::string &letters = steps[done].letters;
  if (!letters.empty()) {
    next_change.inserted_letters = letters.data();
    next_change.inserted_count = static_cast<int>(letters.size());
  }
  Span span;
  try {
    span = apply(steps[done], true, editor);
  } catch (const std::bad_alloc &) {
    // The memory ran out after the check, before the text changed.
    applying = false;
    done++;
    next_change = NextChange();
    show_alert("Not enough memory to undo.");
    return 1;
  }
  next_change = NextChange(); // the letters last no longer
  show_span(editor, span);
  follow_save_point();
  return 1;
}

int redo(Fl_Text_Editor *editor) {
  join.kind = Join::nothing;
  if (done == steps.size()) return 0;
  if (!memory_for_step(steps[done], false)) return 1;
  done++;
  Span span;
  try {
    span = apply(steps[done - 1], false, editor);
  } catch (const std::bad_alloc &) {
    applying = false;
    done--;
    show_alert("Not enough memory to redo.");
    return 1;
  }
  show_span(editor, span);
  follow_save_point();
  return 1;
}

UndoStep::UndoStep(Kind kind) : kind(kind), expected(-1) {
  if (scope.depth++ > 0) return;
  scope = {1, kind == new_history, false, false};
  if (kind == new_history) undo_clear();
  join.kind = Join::nothing;
}

UndoStep::~UndoStep() {
  next_change = NextChange(); // the positions of its replacements last no longer
  if (--scope.depth > 0) return;
  undo_drop_reserved();
  if (kind == new_history) undo_clear();
  join.kind = Join::nothing;
  if (expected >= 0 && scope.started && !scope.has_insertion)
    join = {Join::insertion, expected, nullptr, 0};
}

void UndoStep::expect_insertion_at(int pos) { expected = pos; }

void UndoStep::expect_replacements(const int *at, int count, int n, int m) {
  const long long span = count > 0 ? static_cast<long long>(at[count - 1]) + n - at[0] : 0;
  next_change.at = at;
  next_change.count = count;
  next_change.n = n;
  next_change.m = m;
  next_change.letters.clear();
  if (count > 0 && keeps_letters(count, n, span))
    next_change.letters = style_letters(at[0], static_cast<int>(at[0] + span));
  if (count > 0 && recorded_whole(count, n, span)) {
    reserved_text.reserve(static_cast<size_t>(span) + 1);
    reserved_changes.reserve(1);
  } else if (count > 0) {
    reserved_text.reserve(static_cast<size_t>(count) * (n + 1));
    reserved_changes.reserve(count);
  }
}

void UndoStep::reserve_removal(long long bytes) { undo_reserve_removal(bytes); }

void undo_reserve_removal(long long bytes) {
  reserved_text.reserve(static_cast<size_t>(bytes) + 1);
  reserved_changes.reserve(1);
}

void undo_drop_reserved() {
  std::string().swap(reserved_text);
  std::vector<Change>().swap(reserved_changes);
}

long long undo_replacements_memory(int count, int n, long long span) {
  return replacements_bytes(count, n, span) + (keeps_letters(count, n, span) ? span : 0);
}

int undo_steps() { return static_cast<int>(done); }

int redo_steps() { return static_cast<int>(steps.size() - done); }

size_t undo_memory() { return held; }
