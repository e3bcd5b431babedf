#include "app/paste_arrival.h"

#include "app/document.h"
#include "app/edit_commands.h"
#include "app/memory_check.h"
#include "app/next_change.h"
#include "app/text_changes.h"
#include "styling/style_buffer.h"
#include "text/buffer_access.h"
#include "text/x_selection.h"

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <limits.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr size_t FIRST_ROOM = 32 << 20; // room for the paste taken at its first piece
constexpr size_t SPARE = 1 << 20;       // room the text keeps past the paste once it is in
constexpr size_t MAP_STEP = 1 << 20;    // bytes it maps between two looks at the pieces
constexpr int PARSE_STEP = 1 << 20;     // bytes it parses between two looks
constexpr int WORK_NICENESS = 19;       // its niceness while the pieces come

// The paste arriving. The blocks hold the text's storage to be and the
// letters' storage to be: the paste at [pos, pos + size), and, in the text
// block, the bytes from ahead.from up to pos that the parse starts from.
// While the thread runs, the blocks, their size, what it has mapped and
// parsed and the LettersAhead are its own, and the event loop's thread
// writes only pieces past what it published; the thread is stopped before
// anything else of them is touched.
struct Arrival {
  bool active = false;
  long long generation = 0;    // counts the pastes begun
  Fl_Widget *editor = nullptr; // the view's editor that asked for the paste
  int pos = 0;                 // where the paste goes, in the text as it stood when it began
  int removed = 0;             // the bytes of the selection it will replace
  long long changes = 0;       // text_change_count() when it began
  char *text = nullptr;
  char *letters = nullptr;   // null when no letters are made ahead
  size_t capacity = 0;       // of each block
  size_t size = 0;           // the bytes that arrived
  bool nul = false;          // one of them is a NUL: the blocks are given up
  bool too_large = false;    // the text would pass text_size_limit: the blocks are given up
  std::vector<char> discard; // room for the pieces of a paste given up
  LettersAhead ahead;
  size_t text_mapped = 0;    // the text block's offset mapped up to, by the event loop's thread
  size_t letters_mapped = 0; // the letter block's, by the thread
  size_t parse_tried = 0;    // the end of the bytes the thread found no newline in

  std::thread worker;
  bool running = false;
  std::mutex lock;
  std::condition_variable wake, taken;
  size_t published = 0; // under lock: the bytes arrived that the thread may read
  bool stop = false;    // under lock
  // The last job, once every piece is in: the second half of what is left
  // to parse, from half_from on, in half (the thread's own once it took it).
  bool last_job = false, last_taken = false; // under lock
  int half_from = 0;
  LettersAhead half;
};
// Never destroyed: its thread is joined before anything ends.
Arrival &a = *new Arrival;

bool work_waits(size_t have) {
  return a.letters && (a.letters_mapped < a.pos + have || a.pos + have > a.parse_tried);
}

// One step of the thread's work with have bytes arrived: the letters' room
// mapped, then the lines that came parsed.
void work_step(size_t have) {
  const int arrived = static_cast<int>(a.pos + have);
  if (a.letters_mapped < static_cast<size_t>(arrived)) {
    const size_t n = std::min(arrived - a.letters_mapped, MAP_STEP);
    map_pages(a.letters + a.letters_mapped, n);
    a.letters_mapped += n;
    return;
  }
  const int parsed = a.ahead.parsed;
  for (int end : {std::min(arrived, parsed + PARSE_STEP), arrived}) {
    style_ahead_parse(&a.ahead, a.text, a.letters, end, false);
    if (a.ahead.parsed > parsed) return;
  }
  a.parse_tried = arrived; // no newline yet in what came
}

// The thread's last job, once every piece is in: when what is left to
// parse is long, it is cut in two at a line's start, half_from, and the
// second half mapped and parsed here from the plain state; else half_from is
// -1 and the event loop's thread parses it all.
int cut_in_halves() {
  constexpr int HALVES_LEAST = 1 << 20;
  const int end = static_cast<int>(a.pos + a.size), parsed = a.ahead.parsed;
  if (end - parsed < HALVES_LEAST) return -1;
  const int middle = parsed + (end - parsed) / 2;
  const void *newline = memchr(a.text + middle, '\n', end - middle);
  return newline ? static_cast<int>(static_cast<const char *>(newline) - a.text) + 1 : -1;
}

void last_half() {
  if (a.half_from < 0) return;
  const size_t end = a.pos + a.size;
  const size_t from = std::max<size_t>(a.half_from, a.letters_mapped);
  if (from < end) map_pages(a.letters + from, end - from);
  a.half.from = a.half.parsed = a.half_from;
  a.half.carried = 'A';
  style_ahead_parse(&a.half, a.text, a.letters, static_cast<int>(end), true);
}

void work() {
  // The pieces wait for the event loop's thread and for the owner: the
  // thread takes what they leave of the cores, not their share.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), WORK_NICENESS);
  for (;;) {
    size_t have;
    {
      std::unique_lock<std::mutex> hold(a.lock);
      a.wake.wait(hold, [] { return a.stop || a.last_job || work_waits(a.published); });
      if (a.stop) return;
      if (a.last_job) {
        a.half_from = cut_in_halves();
        a.last_taken = true;
        a.taken.notify_one();
        break;
      }
      have = a.published;
    }
    work_step(have);
  }
  // Once every piece is in, its half is as urgent as the other (where the
  // system lets a thread be made less nice again).
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 0);
  last_half();
}

void publish() {
  {
    std::lock_guard<std::mutex> hold(a.lock);
    a.published = a.size;
  }
  a.wake.notify_one();
}

void start_thread() {
  if (a.running || !a.text) return;
  a.published = a.size;
  a.stop = a.last_job = false;
  try {
    a.worker = std::thread(work);
    a.running = true;
  } catch (const std::system_error &) {
    // No thread: the room is mapped as the pieces come, and parsed at the end.
  }
}

void stop_thread() {
  if (!a.running) return;
  {
    std::lock_guard<std::mutex> hold(a.lock);
    a.stop = true;
  }
  a.wake.notify_one();
  a.worker.join();
  a.running = false;
}

// The thread, which has run all along on a core of its own (one started now
// may well be put on this one), is handed the last of the parse at once, as
// soon as every piece is in; returns whether it was.
bool hand_half() {
  if (!a.running || !a.letters) return false;
  std::lock_guard<std::mutex> hold(a.lock);
  a.last_job = true;
  a.last_taken = false;
  a.wake.notify_one();
  return true;
}

// Parses the letters that are left: up to the half the thread took, if it
// took one, else all of them; the thread is done afterwards.
void parse_rest(bool halves) {
  int end = static_cast<int>(a.pos + a.size);
  if (halves) {
    std::unique_lock<std::mutex> hold(a.lock);
    a.taken.wait(hold, [] { return a.last_taken; });
    if (a.half_from >= 0) end = a.half_from;
  }
  halves = halves && a.half_from >= 0;
  if (!halves) stop_thread();
  // The thread leaves a.ahead and what it mapped as they are now.
  const size_t mapped = a.letters_mapped;
  if (mapped < static_cast<size_t>(end)) map_pages(a.letters + mapped, end - mapped);
  style_ahead_parse(&a.ahead, a.text, a.letters, end, true);
  if (!halves) return;
  a.worker.join();
  a.running = false;
  a.last_job = false;
  style_ahead_join(&a.ahead, a.half, a.text, a.letters);
}

void drop_letters() {
  free(a.letters);
  a.letters = nullptr;
}

// Gives the blocks up, for a paste that will be refused: its pieces go on
// into room that keeps nothing.
void give_up_blocks() {
  stop_thread();
  free(a.text);
  drop_letters();
  a.text = nullptr;
  a.capacity = 0;
}

// Forgets the paste: the thread stopped, the blocks freed.
void forget() {
  give_up_blocks();
  std::vector<char>().swap(a.discard);
  a.active = false;
}

// Grows both blocks to capacity bytes at least, the thread stopped
// meanwhile; false, with nothing changed, when the text's block cannot grow.
// A large block grows by remapping its pages, not by copying them.
bool grow_blocks(size_t capacity) {
  const bool running = a.running;
  stop_thread();
  char *text = static_cast<char *>(realloc(a.text, capacity));
  if (!text) {
    if (running) start_thread();
    return false;
  }
  a.text = text;
  if (a.letters) {
    char *letters = static_cast<char *>(realloc(a.letters, capacity));
    if (letters)
      a.letters = letters;
    else
      drop_letters();
  }
  a.capacity = capacity;
  a.text_mapped = std::min(a.text_mapped, capacity);
  if (running) start_thread();
  return true;
}

bool begin(Fl_Widget *requestor) {
  Fl_Text_Editor *editor = dynamic_cast<Fl_Text_Editor *>(requestor);
  if (!editor || editor->buffer() != textbuf || !editor->insert_mode()) return false;
  if (a.active) forget();
  // Where the toolkit's paste would go: at the cursor, once the selection
  // is taken out.
  int pos = editor->insert_position(), start = 0, end = 0;
  int removed = 0;
  if (textbuf->selection_position(&start, &end)) {
    removed = end - start;
    pos = pos >= end ? pos - removed : pos > start ? start : pos;
  }
  const size_t capacity = std::min<size_t>(INT_MAX, static_cast<size_t>(pos) + FIRST_ROOM);
  a.text = static_cast<char *>(malloc(capacity));
  if (!a.text) return false;
  a.letters = static_cast<char *>(malloc(capacity));
  a.generation++;
  a.editor = editor;
  a.pos = pos;
  a.removed = removed;
  a.changes = text_change_count();
  a.capacity = capacity;
  a.size = 0;
  a.nul = a.too_large = false;
  a.text_mapped = pos;
  a.ahead = LettersAhead();
  // The parse starts near pos, in the text as it stands; the selection the
  // paste replaces lies after pos, and the letters before it stay.
  if (a.letters && !style_ahead_begin(&a.ahead, pos, a.text)) drop_letters();
  a.letters_mapped = a.ahead.from;
  a.parse_tried = 0;
  a.active = true;
  start_thread();
  return true;
}

// Maps the text's room for the next n bytes, unless it is mapped: on this
// thread, between two pieces, while the owner sends the next one, so that
// writing a piece takes no fault per page.
void map_ahead(size_t n) {
  const size_t target = std::min(a.capacity, a.pos + a.size + n);
  if (a.text_mapped >= target) return;
  map_pages(a.text + a.text_mapped, target - a.text_mapped);
  a.text_mapped = target;
}

char *room(size_t n) {
  if (a.text) {
    const size_t need = a.pos + a.size + n + 1;
    const long long after =
        static_cast<long long>(textbuf->length()) - a.removed + static_cast<long long>(a.size + n);
    if (after > text_size_limit()) {
      a.too_large = true;
      give_up_blocks();
    } else if (need > a.capacity &&
               !grow_blocks(std::min<size_t>(INT_MAX, std::max(need, 2 * a.capacity))) &&
               !grow_blocks(need)) {
      return nullptr;
    }
  }
  if (a.text) {
    map_ahead(n);
    return a.text + a.pos + a.size;
  }
  try {
    if (a.discard.size() < n) a.discard.resize(n);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  return a.discard.data();
}

void arrived(size_t n) {
  if (a.text && memchr(a.text + a.pos + a.size, '\0', n)) {
    a.nul = true;
    give_up_blocks();
  }
  a.size += n;
  if (a.running) publish();
  if (a.text) map_ahead(n);
}

void dropped() { forget(); }

void end(Fl_Widget *requestor) {
  Fl_Text_Editor *editor = dynamic_cast<Fl_Text_Editor *>(requestor);
  const size_t count = a.size;
  const long long generation = a.generation;
  // Refused: the alerts come once the paste is forgotten, since another may
  // begin while one shows.
  if (requestor != a.editor || !editor || a.nul || !a.text || count > INT_MAX) {
    const bool told = requestor == a.editor && editor, nul = a.nul;
    forget();
    if (!told) return;
    if (nul)
      paste_holds_nul();
    else if (paste_fits(static_cast<long long>(count)))
      paste_without_memory();
    return;
  }
  const int size = static_cast<int>(count);
  // Where the toolkit's paste goes now: the text may have changed meanwhile.
  int pos = editor->insert_position(), start = 0, end = 0;
  const bool selected = textbuf->selection_position(&start, &end);
  if (selected) pos = pos >= end ? pos - (end - start) : pos > start ? start : pos;
  if (text_change_count() != a.changes || pos != a.pos) {
    stop_thread();
    drop_letters();
  }
  const bool halves = hand_half();
  if (!paste_fits(static_cast<long long>(count))) {
    if (a.generation == generation) forget();
    return;
  }
  if (a.letters) parse_rest(halves);
  stop_thread();
  // Room for the whole text and a gap past the paste, and not much more.
  const size_t length = textbuf->length() - (selected ? end - start : 0);
  const size_t least = length + size + 1, fit = least + SPARE;
  if ((a.capacity < least || a.capacity > fit + 2 * SPARE) && !grow_blocks(fit) &&
      a.capacity < least) {
    forget();
    paste_without_memory();
    return;
  }
  if (pos != a.pos) memmove(a.text + pos, a.text + a.pos, size);
  if (selected) buffer_replace_span(textbuf, start, end, 0, [](char *, const char *) {});
  buffer_take_storage(textbuf, a.text, static_cast<int>(a.capacity), pos);
  const char *letters =
      a.letters ? style_take_ahead(a.ahead, a.letters, static_cast<int>(a.capacity), pos) : nullptr;
  a.text = a.letters = nullptr;
  forget();
  next_change.inserted_letters = letters;
  next_change.inserted_count = letters ? size : 0;
  buffer_insert_from_gap(textbuf, size);
  editor->insert_position(pos + size);
  editor->show_insert_position();
  editor->set_changed();
  if (editor->when() & FL_WHEN_CHANGED) editor->do_callback();
}

const PasteReceiver receiver = {begin, room, arrived, end, dropped};

} // namespace

void paste_arrival_install() { x_selection_receive(&receiver); }

void paste_arrival_asked() {
  // The pieces come through the X library, which takes a fresh block of a
  // megabyte or so for each: the allocator's own thresholds, moving with
  // what was freed last, would give it back to the system after each piece
  // and map a fresh one for the next, a fault per page. From the first paste
  // on they are fixed where they settle in a program that handles blocks of
  // that size, so that each piece reuses the memory of the one before.
  static bool fixed = false;
  if (fixed) return;
  fixed = true;
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

bool paste_arriving() { return a.active; }
