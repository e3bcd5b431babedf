#include "app/undo.h"

#include "app/document.h"
#include "styling/style_buffer.h"
#include "text/buffer_access.h"
#include "text/layout_hold.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

// One change of the text: at pos, removed bytes gave way to added bytes.
struct Change {
  int pos;
  int removed;
  int added;
};

// A step: its changes in the order they were made, and their bytes. For each
// change the text holds its removed bytes, a NUL, its added bytes and a NUL,
// so that every piece can be handed to the toolkit as it is.
struct Step {
  std::vector<Change> changes;
  std::string text;
};

// The history: steps[0 .. done) can be undone, newest last; steps[done ..)
// can be redone, the next one first.
std::deque<Step> steps;
size_t done;
size_t held; // bytes the steps hold, as step_bytes counts them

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
  return sizeof(Step) + step.changes.capacity() * sizeof(Change) + step.text.capacity();
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool has_blank(const char *bytes, int n) {
  for (int i = 0; i < n; i++)
    if (is_blank(bytes[i])) return true;
  return false;
}

// Makes room in text for more bytes: twice the room when it grows, so that
// many small changes copy the text seldom, yet no more than needed for one
// large change, whose bytes would otherwise be held twice over.
void make_room(std::string &text, size_t more) {
  size_t needed = text.size() + more;
  if (needed > text.capacity()) text.reserve(std::max(needed, 2 * text.capacity()));
}

// Appends the n bytes of textbuf from pos on to text.
void append_text(std::string &text, int pos, int n) {
  if (n == 0) return;
  size_t at = text.size();
  text.resize(at + n + 1);
  buffer_copy(textbuf, pos, pos + n, &text[at]);
  text.resize(at + n);
}

// Drops the steps that could be redone and begins a new, empty step.
void begin_step() {
  while (steps.size() > done) {
    held -= step_bytes(steps.back());
    steps.pop_back();
  }
  steps.emplace_back();
  held += step_bytes(steps.back());
  done = steps.size();
}

// Adds a change, just made, to the newest step. An insertion that goes on
// where the last change's added bytes end, and a deletion at the very place of
// a deletion before it (Delete pressed again), extend that change.
void append_change(int pos, int inserted, int deleted, const char *deleted_text) {
  Step &step = steps.back();
  size_t before = step_bytes(step);
  Change *last = step.changes.empty() ? nullptr : &step.changes.back();
  make_room(step.text, inserted + deleted + 2);
  if (last && deleted == 0 && pos == last->pos + last->added) {
    step.text.pop_back();
    append_text(step.text, pos, inserted);
    step.text.push_back('\0');
    last->added += inserted;
  } else if (last && inserted == 0 && last->added == 0 && pos == last->pos) {
    step.text.resize(step.text.size() - 2);
    step.text.append(deleted_text, deleted);
    step.text.append(2, '\0');
    last->removed += deleted;
  } else {
    step.changes.push_back({pos, deleted, inserted});
    step.text.append(deleted_text, deleted);
    step.text.push_back('\0');
    append_text(step.text, pos, inserted);
    step.text.push_back('\0');
  }
  held = held - before + step_bytes(step);
}

// Drops the oldest steps while the history holds more than it may. The
// newest step always stays.
void keep_bound() {
  size_t limit = std::max(UNDO_MEMORY, static_cast<size_t>(textbuf->length()));
  while (held > limit && steps.size() > 1) {
    held -= step_bytes(steps.front());
    steps.pop_front();
    done--;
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

// The modify callback that records every change of textbuf.
void record_cb(int pos, int inserted, int deleted, int, const char *deleted_text, void *) {
  if ((inserted == 0 && deleted == 0) || applying) return;
  if (scope.depth > 0 && scope.forgetting) return;
  if (deleted > 0 && !deleted_text) {
    // Nothing says what went: no older step can be undone any more.
    undo_clear();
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
  if (!joins || done == 0 || done < steps.size()) begin_step();
  append_change(pos, inserted, deleted, deleted_text);

  if (scope.depth > 0) {
    scope.has_insertion = scope.has_insertion || inserted > 0;
    join.kind = Join::nothing;
  } else if (typing) {
    const std::string &text = steps.back().text;
    bool blank = inserted ? has_blank(text.data() + text.size() - 1 - inserted, inserted)
                          : has_blank(deleted_text, deleted);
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
  bool only_put_in() const { return put_in && end - start <= put_in_bytes; }
};

// Selects what was put back, or places the cursor where text went (or, for
// text put back in several places, at the first of them), and scrolls editor
// there. A selection never spans text the step did not put back, so typing
// after an undo cannot replace more than the undo restored.
void show_span(Fl_Text_Editor *editor, const Span &span) {
  if (span.only_put_in()) {
    textbuf->select(span.start, span.end);
    editor->insert_position(span.end);
  } else {
    textbuf->unselect();
    editor->insert_position(span.start);
  }
  editor->show_insert_position();
}

// Applies step backwards (undo) or forwards (redo), recording nothing. A step
// of many changes (a Replace All) holds the views' layout and the style
// upkeep, so that the views are laid out and the text parsed once at the end
// rather than after each change.
Span apply(const Step &step, bool backwards, Fl_Text_Editor *editor) {
  Span span;
  bool many = step.changes.size() > 1;
  bool lines_change = many && memchr(step.text.data(), '\n', step.text.size());
  std::optional<LayoutHold> hold;
  std::optional<StyleHold> style_hold;
  if (many) {
    hold.emplace(editor, lines_change);
    style_hold.emplace();
  }
  applying = true;
  const char *text = step.text.data();
  if (backwards) {
    const char *end = text + step.text.size();
    for (auto c = step.changes.rbegin(); c != step.changes.rend(); ++c) {
      const char *added = end - c->added - 1;
      const char *removed = added - c->removed - 1;
      textbuf->replace(c->pos, c->pos + c->added, removed);
      span.add(c->pos, c->added, c->removed);
      end = removed;
    }
  } else {
    for (const Change &c : step.changes) {
      const char *removed = text;
      const char *added = removed + c.removed + 1;
      textbuf->replace(c.pos, c.pos + c.removed, added);
      span.add(c.pos, c.removed, c.added);
      text = added + c.added + 1;
    }
  }
  applying = false;
  return span;
}

} // namespace

double (*undo_clock)() = steady_seconds;

void undo_init() {
  static bool started;
  if (started) return;
  started = true;
  textbuf->canUndo(0);
  textbuf->add_modify_callback(record_cb, nullptr);
  previous_dispatch = Fl::event_dispatch();
  Fl::event_dispatch(dispatch);
}

void undo_clear() {
  steps.clear();
  done = 0;
  held = 0;
  join.kind = Join::nothing;
}

int undo(Fl_Text_Editor *editor) {
  join.kind = Join::nothing;
  if (done == 0) return 0;
  done--;
  show_span(editor, apply(steps[done], true, editor));
  return 1;
}

int redo(Fl_Text_Editor *editor) {
  join.kind = Join::nothing;
  if (done == steps.size()) return 0;
  done++;
  show_span(editor, apply(steps[done - 1], false, editor));
  return 1;
}

UndoStep::UndoStep(Kind kind) : kind(kind), expected(-1) {
  if (scope.depth++ > 0) return;
  scope = {1, kind == new_history, false, false};
  if (kind == new_history) undo_clear();
  join.kind = Join::nothing;
}

UndoStep::~UndoStep() {
  if (--scope.depth > 0) return;
  if (kind == new_history) undo_clear();
  join.kind = Join::nothing;
  if (expected >= 0 && scope.started && !scope.has_insertion)
    join = {Join::insertion, expected, nullptr, 0};
}

void UndoStep::expect_insertion_at(int pos) { expected = pos; }

int undo_steps() { return static_cast<int>(done); }

int redo_steps() { return static_cast<int>(steps.size() - done); }

size_t undo_memory() { return held; }
