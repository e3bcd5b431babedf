// Writes the input files of the end-to-end benchmarks into a folder:
//   bench_e2e_inputs FOLDER quick|full
// Each file has a role name that the measuring program knows (e2e.c); sizes.tsv
// lists every role with its size in bytes and, for the files it holds, the
// number of occurrences of the replaced word. The figures that depend on the
// content run on every kind of C, each in files named after it: generated C
// indented by tabs ("tabs", from bench/support, the same bytes everywhere) and
// by spaces, the system's headers, the C of binutils and of Linux's drivers
// (real code, concatenated to size, from the tarballs binutils-source and
// linux-source install, each left out when it is missing), and comment-heavy
// C; long lines of code, of a line comment and of a block comment.
#include "bench/support.h"

#include <algorithm>
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char MARK[] = "qzmid"; // the word a cursor is put on, in the middle of a file
const char KEY[] = "probe";  // the word Replace All replaces

// The inputs' sizes: the full ones are the figures that count; the quick ones
// make a run of a minute or two, for trying.
struct Sizes {
  bool full = false;
  size_t small = full ? MEGABYTE : 100 * 1000;            // the three opens: small,
  size_t mid = full ? 10 * MEGABYTE : MEGABYTE;           // middle
  size_t big = full ? 100 * MEGABYTE : 10 * MEGABYTE;     // and big, also the file saved
  size_t long_line = full ? 10 * MEGABYTE : 2 * MEGABYTE; // opened beside as many short lines
  size_t typing_line = full ? 5 * MEBIBYTE : MEBIBYTE;    // the line typed into
  size_t replace = full ? 10 * MEBIBYTE : MEBIBYTE;       // tab-indented C for Replace All
  size_t replace_hits = full ? 100000 : 10000;            // occurrences in it
  size_t tab_line = full ? MEGABYTE : 100 * 1000;         // one line with tabs for Replace All
  size_t tab_line_hits = full ? 58000 : 5800;             // occurrences in it
  size_t paste = full ? 20 * MEGABYTE : 2 * MEGABYTE;     // the clipboard's text
  size_t read_ahead = full ? MEBIBYTE : 100 * 1024;       // the least ced reads ahead
  size_t long_lines[2] = {full ? 5 * MEBIBYTE : MEBIBYTE, full ? 10 * MEBIBYTE : 2 * MEBIBYTE};
  size_t huge_copies = full ? 19 : 0;     // copies of the big file in the largest one
  size_t gigabyte_copies = full ? 10 : 0; // the same in a file of 1 GB
  explicit Sizes(bool full_sizes) : full(full_sizes) {}
};

std::string folder;
FILE *manifest;

void write_input(const char *role, const std::string &bytes, size_t hits = 0) {
  std::string path = folder + "/" + role;
  std::string partial = path + ".part";
  FILE *file = fopen(partial.c_str(), "wb");
  if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0 ||
      rename(partial.c_str(), path.c_str()) != 0) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    exit(2);
  }
  fprintf(manifest, "%s\t%zu\t%zu\n", role, bytes.size(), hits);
}

// text with MARK written over the first word of at least its length that
// starts at or after the middle.
std::string plant_mark(std::string text) {
  if (text.find(MARK) != std::string::npos) {
    fprintf(stderr, "the text already holds '%s'\n", MARK);
    exit(2);
  }
  auto letter = [&](size_t i) { return i < text.size() && isalpha((unsigned char)text[i]); };
  for (size_t p = text.size() / 2; p < text.size(); p++) {
    if (!letter(p) || letter(p - 1)) continue;
    size_t end = p;
    while (letter(end))
      end++;
    if (end - p >= strlen(MARK)) {
      memcpy(&text[p], MARK, strlen(MARK));
      return text;
    }
    p = end;
  }
  fprintf(stderr, "no word to mark\n");
  exit(2);
}

void list_headers(const std::string &dir, std::vector<std::string> &out) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  while (dirent *e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string path = dir + "/" + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      list_headers(path, out);
    } else if (S_ISREG(st.st_mode)) {
      size_t n = path.size();
      if (n > 2 && path.compare(n - 2, 2, ".h") == 0) out.push_back(path);
    }
  }
  closedir(d);
}

// The length of the UTF-8 sequence at p, before end, or 0 when none starts there.
int utf8_length(const unsigned char *p, const unsigned char *end) {
  const int follow = *p < 0x80         ? 0
                     : (*p >> 5) == 6  ? 1
                     : (*p >> 4) == 14 ? 2
                     : (*p >> 3) == 30 ? 3
                                       : -1;
  if (follow < 0 || end - p <= follow) return 0;
  for (int i = 1; i <= follow; i++)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return follow + 1;
}

// Whether text is valid UTF-8 (so that no peer stops to ask for an encoding).
bool valid_utf8(const std::string &text) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data());
  const unsigned char *end = p + text.size();
  while (p < end) {
    const int length = utf8_length(p, end);
    if (!length) return false;
    p += length;
  }
  return true;
}

// The system's C headers, in name order, concatenated (again from the first
// when they run out) to exactly bytes bytes; files holding a NUL or bytes
// that are no UTF-8 are left out.
std::string system_headers(size_t bytes) {
  std::vector<std::string> paths;
  list_headers("/usr/include", paths);
  std::sort(paths.begin(), paths.end());
  std::string out;
  out.reserve(bytes + MEGABYTE);
  while (out.size() < bytes + 4096) {
    size_t before = out.size();
    for (const std::string &path : paths) {
      std::string text = read_whole_file(path);
      if (text.find('\0') != std::string::npos || !valid_utf8(text)) continue;
      out += text;
      if (!out.empty() && out.back() != '\n') out += '\n';
      if (out.size() >= bytes + 4096) break;
    }
    if (out.size() == before) {
      fprintf(stderr, "no headers under /usr/include\n");
      exit(2);
    }
  }
  return fit_to_size(std::move(out), bytes);
}

// text with every tab turned into spaces: four for each that starts a line,
// two for one after the first other byte, as a hand that indents by spaces
// writes the same code.
std::string indented_by_spaces(const std::string &text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  bool line_start = true;
  for (char c : text) {
    if (c == '\t')
      out += line_start ? "    " : "  ";
    else
      out += c;
    if (c != '\t') line_start = c == '\n';
  }
  return out;
}

// Comment-heavy C made of text: a block comment of several lines of prose
// before each paragraph, and a line comment after each statement.
std::string comment_heavy(const std::string &text) {
  static const char *const words[] = {"the",    "caller",  "owns",  "buffer", "each",    "entry",
                                      "is",     "checked", "twice", "before", "it",      "moves",
                                      "values", "past",    "limit", "are",    "clamped", "so"};
  const size_t word_count = sizeof words / sizeof words[0];
  std::string out;
  out.reserve(text.size() * 2);
  size_t word = 0, block = 0;
  auto prose = [&](size_t n) {
    for (size_t i = 0; i < n; i++, word++) {
      out += words[(word * 7) % word_count];
      out += i + 1 < n ? " " : "";
    }
  };
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.empty()) {
      out += "\n/*\n";
      for (size_t n = 3 + block++ % 6; n > 0; n--) {
        out += " * ";
        prose(9);
        out += ".\n";
      }
      out += " */";
    } else {
      out += line;
      if (line.back() == ';') {
        out += "  // ";
        prose(6);
      }
    }
    out += '\n';
    at = end + 1;
  }
  return out;
}

// text with every byte that is no part of a UTF-8 sequence made '?'.
std::string as_utf8(std::string text) {
  unsigned char *p = reinterpret_cast<unsigned char *>(&text[0]);
  const unsigned char *end = p + text.size();
  while (p < end) {
    const int length = utf8_length(p, end);
    if (!length) *p = '?';
    p += length ? length : 1;
  }
  return text;
}

// The files matching wildcard in the first tarball that tarball (a shell
// pattern) names, one after the other in the tarball's order, up to most
// bytes or a little more; empty when there is none.
std::string from_tarball(const char *tarball, const char *wildcard, size_t most) {
  std::string sources;
  const std::string command = std::string("tar -xJOf \"$(ls ") + tarball +
                              " 2>/dev/null | head -1)\" --wildcards '" + wildcard +
                              "' 2>/dev/null";
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char piece[1 << 16];
    size_t got;
    while (sources.size() < most && (got = fread(piece, 1, sizeof piece, pipe)) > 0)
      sources.append(piece, got);
    pclose(pipe);
  }
  return sources;
}

// The C sources of binutils, from the tarball of binutils-source, in the
// tarball's order, again from the first when they run out, to exactly bytes
// bytes; empty when the tarball is missing.
std::string binutils_c(size_t bytes) {
  std::string sources = from_tarball("/usr/src/binutils/binutils-*.tar.xz", "*.c", SIZE_MAX);
  if (sources.size() < MEGABYTE || sources.find('\0') != std::string::npos) return "";
  // A few files are Latin-1, which vim converts and mousepad asks about: their
  // odd bytes become '?', so that every peer reads the same bytes.
  sources = as_utf8(std::move(sources));
  std::string out;
  out.reserve(bytes + sources.size());
  while (out.size() < bytes + 4096)
    out += sources;
  return fit_to_size(std::move(out), bytes);
}

// The C sources of Linux's drivers, from the tarball of linux-source, in the
// tarball's order, to exactly bytes bytes: code dense in short names, hex
// numbers and register tables. Empty when the tarball is missing.
std::string linux_c(size_t bytes) {
  std::string sources =
      from_tarball("/usr/src/linux-source-*.tar.xz", "*/drivers/*.c", bytes + MEGABYTE);
  if (sources.size() < bytes + 4096 || sources.find('\0') != std::string::npos) return "";
  return fit_to_size(as_utf8(std::move(sources)), bytes);
}

// One line of bytes bytes (its newline included) of a kind: "code", a line
// comment ("slash") or a block comment ("block"), made of generated code.
std::string long_line(const std::string &kind, size_t bytes) {
  std::string body = generate_long_line(bytes);
  body.pop_back(); // its newline
  std::string head, tail = "\n";
  if (kind == "slash") head = "// ";
  if (kind == "block") {
    head = "/* ", tail = " */\n";
    for (size_t at = 0; (at = body.find("*/", at)) != std::string::npos;)
      body[at + 1] = '_';
  }
  body.resize(bytes - head.size() - tail.size());
  return head + body + tail;
}

// text with every occurrence of key, in any case, made another word, so that
// key can be planted a known number of times.
std::string without_key(std::string text, const char *key) {
  const size_t n = strlen(key);
  for (size_t at = 0; at + n <= text.size(); at++)
    if (strncasecmp(&text[at], key, n) == 0) text[at + 2] = 'x';
  return text;
}

// Writes the file role holding copies copies of text, unless it is there
// already with that size (the text is the same on every run); a NUL-free
// file larger than the editor holds is made sparse.
void write_copies(const char *role, const std::string &text, size_t copies) {
  if (copies == 0 || text.empty()) return;
  std::string path = folder + "/" + role;
  const size_t size = text.size() * copies;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || static_cast<size_t>(st.st_size) != size) {
    std::string partial = path + ".part";
    FILE *file = fopen(partial.c_str(), "wb");
    bool good = file != nullptr;
    for (size_t i = 0; good && i < copies; i++)
      good = fwrite(text.data(), 1, text.size(), file) == text.size();
    if (!file || fclose(file) != 0 || !good || rename(partial.c_str(), path.c_str()) != 0) {
      fprintf(stderr, "cannot write %s\n", path.c_str());
      exit(2);
    }
  }
  fprintf(manifest, "%s\t%zu\t0\n", role, size);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3 || (strcmp(argv[2], "quick") != 0 && strcmp(argv[2], "full") != 0)) {
    fprintf(stderr, "usage: bench_e2e_inputs FOLDER quick|full\n");
    return 2;
  }
  folder = argv[1];
  const Sizes s(strcmp(argv[2], "full") == 0);
  mkdir(folder.c_str(), 0777);
  std::string list = folder + "/sizes.tsv";
  manifest = fopen(list.c_str(), "w");
  if (!manifest) {
    fprintf(stderr, "cannot write %s (does the folder's parent exist?)\n", list.c_str());
    return 2;
  }
  write_input("open-small.c", read_whole_file(bench_file("c", s.small)));
  write_input("open-1mib.c", read_whole_file(bench_file("c", s.read_ahead)));
  write_input("open-mid.c", read_whole_file(bench_file("c", s.mid)));
  write_input("lines.c", read_whole_file(bench_file("c", s.long_line)));
  write_input("line.c", read_whole_file(bench_file("line", s.long_line)));
  write_input("tab-line.c",
              plant_key(read_whole_file(bench_file("tabline", s.tab_line)), KEY,
                        static_cast<int>(s.tab_line_hits)),
              s.tab_line_hits);
  // Every kind of C, big, and the paste and Replace All inputs cut from it.
  const std::string tabs = read_whole_file(bench_file("c", s.big));
  const std::string kinds[][2] = {
      {"tabs", tabs},
      {"spaces", fit_to_size(indented_by_spaces(tabs), s.big)},
      {"headers", system_headers(s.big)},
      {"binutils", binutils_c(s.big)},
      {"linux", linux_c(s.big)},
      {"comments", fit_to_size(comment_heavy(tabs.substr(0, s.big * 2 / 3)), s.big)},
  };
  for (const auto &kind : kinds) {
    const std::string &text = kind[1];
    if (text.size() != s.big) {
      fprintf(stderr, "no %s C: its figures are left out\n", kind[0].c_str());
      continue;
    }
    const std::string name = kind[0] + ".c";
    write_input(("big-" + name).c_str(), plant_mark(text));
    write_input(("paste-" + name).c_str(), fit_to_size(text.substr(0, s.paste + 4096), s.paste));
    // tab-indented C for the tabs kind, as generated
    const std::string replaced = kind[0] == "tabs"
                                     ? read_whole_file(bench_file("tabc", s.replace))
                                     : fit_to_size(text.substr(0, s.replace + 4096), s.replace);
    write_input(("replace-" + name).c_str(),
                plant_key(without_key(replaced, KEY), KEY, static_cast<int>(s.replace_hits)),
                s.replace_hits);
    if (kind[0] == "tabs") write_copies("open-huge.c", text, s.huge_copies);
    if (kind[0] == "spaces") write_copies("big1g-spaces.c", text, s.gigabyte_copies);
  }
  // One larger than the editor holds, refused before it is read: sparse.
  if (s.full) {
    const std::string larger = folder + "/open-larger.c";
    FILE *file = fopen(larger.c_str(), "wb");
    if (!file || fclose(file) != 0 || truncate(larger.c_str(), 2200LL * MEGABYTE) != 0) {
      fprintf(stderr, "cannot write %s\n", larger.c_str());
      return 2;
    }
    fprintf(manifest, "open-larger.c\t%lld\t0\n", 2200LL * MEGABYTE);
  }
  // Long lines of every kind, marked in the middle.
  for (size_t bytes : s.long_lines)
    for (const char *kind : {"code", "slash", "block"}) {
      const std::string role =
          std::string("line-") + (bytes == s.long_lines[0] ? "5mib-" : "10mib-") + kind + ".c";
      write_input(role.c_str(), plant_mark(long_line(kind, bytes)));
    }
  return fclose(manifest) == 0 ? 0 : 2;
}
