// Writes the input files of the end-to-end benchmarks into a folder:
//   bench_e2e_inputs FOLDER quick|full
// Each file has a role name that the measuring program knows (e2e.c); sizes.tsv
// lists every role with its size in bytes and, for the files it holds, the
// number of occurrences of the replaced word. Generated files come from
// bench/support (the same bytes everywhere); headers.c is real code, the
// system's headers concatenated to size.
#include "bench/support.h"

#include <algorithm>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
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

// Whether text is valid UTF-8 (so that no peer stops to ask for an encoding).
bool valid_utf8(const std::string &text) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data());
  const unsigned char *end = p + text.size();
  while (p < end) {
    int follow = *p < 0x80         ? 0
                 : (*p >> 5) == 6  ? 1
                 : (*p >> 4) == 14 ? 2
                 : (*p >> 3) == 30 ? 3
                                   : -1;
    if (follow < 0 || end - p <= follow) return false;
    for (int i = 1; i <= follow; i++)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += follow + 1;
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
  write_input("open-mid.c", read_whole_file(bench_file("c", s.mid)));
  write_input("open-big.c", read_whole_file(bench_file("c", s.big)));
  write_input("headers-big.h", system_headers(s.big));
  write_input("marked-big.c", plant_mark(read_whole_file(bench_file("c", s.big))));
  write_input("lines.c", read_whole_file(bench_file("c", s.long_line)));
  write_input("line.c", read_whole_file(bench_file("line", s.long_line)));
  write_input("marked-line.c", plant_mark(read_whole_file(bench_file("line", s.typing_line))));
  write_input("tabs.c",
              plant_key(read_whole_file(bench_file("tabc", s.replace)), KEY,
                        static_cast<int>(s.replace_hits)),
              s.replace_hits);
  write_input("tab-line.c",
              plant_key(read_whole_file(bench_file("tabline", s.tab_line)), KEY,
                        static_cast<int>(s.tab_line_hits)),
              s.tab_line_hits);
  write_input("paste.c", read_whole_file(bench_file("c", s.paste)));
  return fclose(manifest) == 0 ? 0 : 2;
}
