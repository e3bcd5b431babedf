/*
 * Makes the sample text that the benchmarks edit and puts the editor into a known state around it.
 * A Writer appends pseudo-random C code until it passes the wanted size, the generators trim that
 * to an exact byte count, and bench_file keeps the result on disk by kind and size. The other half
 * works on the editor's globals: editor_setup has to run first, because the document and view
 * helpers rely on textbuf and an open display. Those helpers end in a flush or call one that does,
 * so that pending drawing is not left to fall into a later measurement.
 */
#include "bench/support.h"

#include "app/text_changes.h"
#include "app/dialogs.h"
#include "app/document.h"
#include "app/editor_window.h"
#include "app/undo.h"
#include "app/views.h"
#include "styling/style_buffer.h"
#include "text/toolkit_options.h"
#include "text/text_drawing.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/x.H>
#include <algorithm>
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One level below an existing folder, because write_cache_file creates just this last part.
const char CACHE_DIR[] = "/tmp/ced-bench";

// A small fixed-seed generator (xorshift64*): the same sequence everywhere.
struct Random {
  // Must not be zero: shifts and exclusive-ors of zero give zero, and the sequence would stay
  // there.
  unsigned long long state = 0x9E3779B97F4A7C15ull;
  unsigned next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<unsigned>((state * 0x2545F4914F6CDD1Dull) >> 32);
  }
  // Gives 0 to n - 1, so n must be positive.
  int below(int n) { return static_cast<int>(next() % n); }
  // N comes from the array itself, so a table can grow without a count to update. Any change to a
  // table's length shifts what is picked, and so the generated bytes.
  template <size_t N> const char *pick(const char *const (&words)[N]) { return words[below(N)]; }
};

// Word tables for the generated code. None contains "zq", which the search
// benchmark relies on for an absent string.
const char *const NOUNS[] = {"count", "total", "width", "offset", "index", "limit",  "weight",
                             "depth", "slot",  "entry", "cursor", "chunk", "length", "score"};
const char *const VERBS[] = {"parse", "scan",  "copy",  "merge", "split",
                             "check", "flush", "visit", "reset", "store"};
const char *const TYPES[] = {"int",    "unsigned", "long",     "char",    "double",
                             "size_t", "uint32_t", "uint64_t", "int16_t", "float"};
const char *const HEADERS[] = {"stdio.h", "stdlib.h", "string.h", "stdint.h", "errno.h", "ctype.h"};
// These go inside both line and block comments, so an entry must hold neither a newline nor a
// comment end.
const char *const REMARKS[] = {
    "keep the slow path out of the loop", "the caller owns the buffer",
    "an empty range is not an error",     "round up so the last chunk fits",
    "values past the limit are clamped",  "see the note above about the order",
};

// The text grows in out. module sets serial and tabs, and the functions, statements and lines it
// then writes read them.
struct Writer {
  Random random;
  std::string out;
  int serial = 0;
  bool tabs = true; // the module being written indents with tabs, as most C does

  // Appends one line; in a module that indents with tabs, each two spaces of
  // the format's indentation become a tab.
  void line(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    // vsnprintf returns the full length even when it truncates, and n is used as the length of
    // piece below, so a formatted line has to stay under 512 characters.
    char piece[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    int indent = 0;
    // Counts whole pairs only. Three spaces before a star become one tab and one space, which
    // keeps the star of a block comment aligned under its opening.
    while (tabs && indent + 1 < n && piece[indent] == ' ' && piece[indent + 1] == ' ')
      indent += 2;
    out.append(indent / 2, '\t');
    out.append(piece + indent, n - indent);
    out += '\n';
  }

  // The space before a comment that ends a line: a tab or two where tabs
  // indent, two spaces otherwise.
  const char *gap() { return !tabs ? "  " : random.below(3) ? "\t" : "\t\t"; }

  void blank() { out += '\n'; }

  // One statement or small block inside a function body.
  void statement() {
    const char *a = random.pick(NOUNS);
    const char *b = random.pick(NOUNS);
    // 0 to 9 have their own case and 10 falls to the default, so a new case needs a larger bound
    // here.
    switch (random.below(11)) {
    case 0:
      line("  %s %s_%d = %d;%s// %s", random.pick(TYPES), a, serial, random.below(1000), gap(),
           random.pick(REMARKS));
      break;
    case 1:
      line("  for (int i = 0; i < %s; i++) {", b);
      line("    %s += text[i] == '\\n' ? 1 : 0;", a);
      line("  }");
      break;
    case 2:
      line("  if (%s > LIMIT_%d) {", a, serial);
      line("    printf(\"%s too large: %%d\\n\", %s);", a, a);
      line("    return -1;");
      line("  }");
      break;
    case 3:
      // Quotes and a backslash inside a comment, to exercise a highlighter that might take them
      // for a string or an escape.
      line("  /* %s: a \"quoted\" word and a \\ are no end here */", random.pick(REMARKS));
      break;
    case 4:
      line("  const char *label = \"tab\\there \\\"%s\\\" back\\\\slash\";", a);
      break;
    case 5:
      line("  // %s", random.pick(REMARKS));
      break;
    case 6:
      line("  %s = %s * 31 + %s;", a, a, b);
      break;
    case 7:
      line("  switch (%s & 3) {", b);
      line("  case 1:");
      line("    %s_%s(&%s);", random.pick(VERBS), a, b);
      line("    break;");
      line("  default:");
      line("    return 0;");
      line("  }");
      break;
    case 8:
      line("  /* The %s is checked twice:", a);
      line("   * once here, once by %s_%s, because %s. */", random.pick(VERBS), b,
           random.pick(REMARKS));
      break;
    case 9:
      line("  while (%s-- > 0) %s += %s >> 2;", a, b, a);
      break;
    default:
      line("  %s_%s(%s, %s + %d);", random.pick(VERBS), b, a, b, random.below(64));
      break;
    }
  }

  // verb and noun are drawn once and kept, so that the comment, the name and the return statement
  // agree.
  void function() {
    const char *verb = random.pick(VERBS);
    const char *noun = random.pick(NOUNS);
    blank();
    line("/* %s_%s_%d: %s. */", verb, noun, serial, random.pick(REMARKS));
    line("static %s %s_%s_%d(const char *text, size_t %s) {", random.pick(TYPES), verb, noun,
         serial, random.pick(NOUNS));
    for (int n = 4 + random.below(12); n > 0; n--)
      statement();
    line("  return %s;", noun);
    line("}");
  }

  // A module: its comment, directives, a struct and a few functions.
  void module() {
    // Raised before anything is written, since the LIMIT_ and CLAMP_ names and the functions'
    // names all carry this module's number.
    serial++;
    tabs = random.below(8) != 0; // one module in eight from a hand that indents with spaces
    blank();
    line("/*");
    line(" * Module %d: %s the %s table.", serial, random.pick(VERBS), random.pick(NOUNS));
    line(" * Note: %s.", random.pick(REMARKS));
    line(" */");
    for (int n = 1 + random.below(3); n > 0; n--)
      line("#include <%s>", random.pick(HEADERS));
    line("#define LIMIT_%d %d", serial, 100 + random.below(900));
    // The backslash continues the macro, so the next line written must be its second half.
    line("#define CLAMP_%d(x) ((x) > LIMIT_%d ? \\", serial, serial);
    line("    LIMIT_%d : (x))", serial);
    blank();
    line("typedef struct %s_%d {", random.pick(NOUNS), serial);
    for (int n = 2 + random.below(4); n > 0; n--)
      line("  %s %s;%s/* %s */", random.pick(TYPES), random.pick(NOUNS), gap(), random.pick(NOUNS));
    line("} %s_%d_t;", random.pick(NOUNS), serial);
    for (int n = 2 + random.below(4); n > 0; n--)
      function();
  }
};

// Writes bytes to path through a temporary name, so that a cut-short run never
// leaves a partial file for the next one to reuse.
void write_cache_file(const std::string &path, const std::string &bytes) {
  // The result is not looked at: the folder usually exists already, and if it could not be made,
  // the fopen below fails and reports it.
  mkdir(CACHE_DIR, 0777);
  std::string partial = path + ".part";
  FILE *file = fopen(partial.c_str(), "wb");
  // The order matters: fclose writes out what is still buffered and can fail too, so the rename to
  // the final name happens only after it succeeds.
  if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0 ||
      rename(partial.c_str(), path.c_str()) != 0) {
    fprintf(stderr, "cannot write %s: %s\n", path.c_str(), strerror(errno));
    exit(2);
  }
}

void print_alert(const char *text) {
  fprintf(stderr, "alert during a benchmark: %s\n", text);
  exit(2);
}

} // namespace

std::string generate_c_source(size_t bytes) {
  Writer writer;
  writer.out.reserve(bytes + 4096);
  writer.line("/* ced benchmark source: generated C code, the same bytes on every run and every "
              "machine. */");
  while (writer.out.size() < bytes)
    writer.module();
  // Cut at a line end and pad with one line comment to the exact size.
  size_t cut = writer.out.rfind('\n', bytes - 1);
  // With bytes 1000 and the last line end at index 989, room is 10: two slashes, seven dashes and
  // a newline. If no line end lies within the size, cut is npos, cut + 1 wraps to 0 and the whole
  // result is padding.
  size_t room = bytes - (cut + 1);
  writer.out.resize(cut + 1);
  if (room >= 4) {
    writer.out += "//";
    writer.out.append(room - 3, '-');
    writer.out += '\n';
  } else {
    writer.out.append(room, '\n');
  }
  return writer.out;
}

std::string generate_long_line(size_t bytes) {
  Writer writer;
  std::string &out = writer.out;
  out.reserve(bytes + 256);
  while (out.size() < bytes) {
    char piece[128];
    // A tab between a statement and its comment in one piece of four.
    snprintf(piece, sizeof piece, "%s = %s_%s(\"x\\ty\", %d);%c/* %s */ ",
             writer.random.pick(NOUNS), writer.random.pick(VERBS), writer.random.pick(NOUNS),
             writer.random.below(100), writer.random.below(4) ? ' ' : '\t',
             writer.random.pick(NOUNS));
    out += piece;
  }
  // The loop ended with at least bytes characters, so this only shortens, perhaps in the middle of
  // a token. The newline counts towards the size: for 100 bytes, 99 of code and one newline.
  out.resize(bytes - 1);
  out += '\n';
  return out;
}

// text cut at its last line end within bytes and padded with one line comment
// (or blank lines) to exactly bytes bytes.
std::string fit_to_size(std::string text, size_t bytes) {
  size_t cut = text.rfind('\n', bytes - 1);
  size_t room = bytes - (cut + 1);
  text.resize(cut + 1);
  if (room >= 4) {
    text += "//";
    text.append(room - 3, '-');
    text += '\n';
  } else {
    text.append(room, '\n');
  }
  return text;
}

std::string generate_tab_indented(size_t bytes) {
  // The generated code indents by two spaces a level; twice the size leaves
  // more than enough after the indents shrink.
  const std::string spaced = generate_c_source(bytes + bytes / 2);
  std::string out;
  out.reserve(spaced.size());
  bool line_start = true;
  for (size_t i = 0; i < spaced.size(); i++) {
    // The continue leaves line_start true, so four leading spaces become two tabs. A tab already
    // there ends the run, which leaves modules indented with tabs as they are.
    if (line_start && spaced[i] == ' ' && i + 1 < spaced.size() && spaced[i + 1] == ' ') {
      out += '\t';
      i++;
      continue;
    }
    line_start = spaced[i] == '\n';
    out += spaced[i];
  }
  return fit_to_size(std::move(out), bytes);
}

std::string generate_tabbed_line(size_t bytes) {
  Writer writer;
  std::string &out = writer.out;
  out.reserve(bytes + 256);
  while (out.size() < bytes) {
    char piece[128];
    snprintf(piece, sizeof piece, "\t%s = %s_%s(\"x\\ty\", %d);\t/* %s */",
             writer.random.pick(NOUNS), writer.random.pick(VERBS), writer.random.pick(NOUNS),
             writer.random.below(100), writer.random.pick(NOUNS));
    out += piece;
  }
  out.resize(bytes - 1);
  out += '\n';
  return out;
}

std::string bench_file(const char *kind, size_t bytes) {
  char name[128];
  snprintf(name, sizeof name, "%s/%s-%zu-tabs.c", CACHE_DIR, kind, bytes);
  struct stat st;
  // Only the name and size are compared, not the content. After a change to a generator, old files
  // of the same size would still be reused unless the name changes or the cache is emptied.
  if (stat(name, &st) == 0 && static_cast<size_t>(st.st_size) == bytes) return name;
  // A kind not named here, "c" included, gets generate_c_source.
  write_cache_file(name, strcmp(kind, "line") == 0      ? generate_long_line(bytes)
                         : strcmp(kind, "tabc") == 0    ? generate_tab_indented(bytes)
                         : strcmp(kind, "tabline") == 0 ? generate_tabbed_line(bytes)
                                                        : generate_c_source(bytes));
  return name;
}

std::string plant_key(std::string text, const char *key, int count) {
  const size_t n = strlen(key);
  if (strcasestr(text.c_str(), key)) {
    fprintf(stderr, "the text already holds '%s'\n", key);
    exit(2);
  }
  std::string upper(key);
  for (char &c : upper)
    c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  auto letter = [&](size_t i) { return i < text.size() && isalpha((unsigned char)text[i]); };
  size_t from = 0;
  for (int i = 0; i < count; i++) {
    // For 1000 bytes and 4 copies the searches start at 0, 250, 500 and 750, or after the previous
    // copy if that reached further.
    size_t p = std::max(from, static_cast<size_t>(i) * text.size() / count);
    for (;; p++) {
      if (p >= text.size()) {
        fprintf(stderr, "only %d places to plant '%s'\n", i, key);
        exit(2);
      }
      // True only at the first letter of a word; a start in the middle of a word moves on to the
      // next one.
      if (letter(p) && (p == 0 || !letter(p - 1))) {
        size_t end = p;
        while (letter(end))
          end++;
        if (end - p >= n) break;
        p = end;
      }
    }
    // Overwrites in place, so the text's length and all other offsets stay the same. A longer word
    // keeps its tail: "zq" over "length" gives "zqngth". Copies 10, 20 and so on are in capitals.
    memcpy(&text[p], i % 10 == 9 ? upper.data() : key, n);
    from = p + n;
  }
  return text;
}

std::string read_whole_file(const std::string &path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st;
  if (fstat(fd, &st) == 0) bytes.resize(st.st_size);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = read(fd, &bytes[done], bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // An error or an early end of file stops the loop; the resize below then drops the bytes that
    // were never filled.
    if (got <= 0) break;
    done += got;
  }
  bytes.resize(done);
  close(fd);
  return bytes;
}

void ensure_display() {
  const char *display = getenv("DISPLAY");
  if (!display || !*display) {
    fprintf(stderr, "no DISPLAY: run the benchmarks through scripts/bench, or set DISPLAY\n");
    exit(2);
  }
  fl_open_display();
}

void editor_setup() {
  toolkit_options_fix();
  ensure_display();
  dialog_hooks.alert = print_alert;
  text_drawing_install();
  // Makes a repeated call harmless to the document: the buffer and its undo, change and style
  // set-up are made once.
  if (!textbuf) {
    textbuf = new Fl_Text_Buffer;
    undo_init();
    text_changes_start();
    style_init(textbuf);
  }
}

EditorWindow *show_view() {
  EditorWindow *view = new_view();
  view->show();
  flush_display();
  return view;
}

void close_view(EditorWindow *view) {
  view_close(view);
  // Widgets handed to Fl::delete_widget are freed here instead of on a later pass of the event
  // loop, so view must not be used afterwards.
  Fl::do_widget_deletion();
  flush_display();
}

void set_document(const std::string &text) {
  // Lives to the end of the function, so its scope covers the text change below.
  UndoStep forget(UndoStep::new_history);
  loading = 1;
  textbuf->text(text.c_str());
  loading = 0;
  // With no view open no style_update saw the change: style from scratch.
  style_init(textbuf);
  // Cleared after the text is replaced and before the callbacks run, so that they see an
  // unmodified document.
  changed = 0;
  textbuf->call_modify_callbacks();
  flush_display();
}

void set_document_in_views(const std::string &text, const std::vector<EditorWindow *> &views,
                           int cursor) {
  for (EditorWindow *view : views) {
    view->text_editor->insert_position(0);
    view->text_editor->show_insert_position();
  }
  set_document(text);
  // Has to follow set_document, because the position refers to the new text. No flush comes after
  // it, so a caller that needs the scrolled view drawn must flush.
  for (EditorWindow *view : views) {
    view->text_editor->insert_position(cursor);
    view->text_editor->show_insert_position();
  }
}

void flush_display() {
  Fl::check();
  Fl::flush();
  // Waits until the X server has handled every request sent so far. False keeps the events that
  // arrive meanwhile, and the second check handles them.
  XSync(fl_display, False);
  Fl::check();
}

size_t peak_rss_bytes() {
  FILE *status = fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  size_t kilobytes = 0;
  // The count stays 0 if no line matches. A line with 2048 kB gives 2097152 bytes.
  while (fgets(line, sizeof line, status))
    if (sscanf(line, "VmHWM: %zu kB", &kilobytes) == 1) break;
  fclose(status);
  return kilobytes * 1024;
}
