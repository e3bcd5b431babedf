/*
 * Turns the arguments into a CommandLine in one pass, then answers it with text and an exit
 * status, or with -1 when the editor is to open. The file and the refused argument are kept as
 * pointers into argv, which must therefore outlive the result.
 */
#include "app/command_line.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char USAGE[] = "Usage: ced [+LINE] [FILE]\n"
                     "       ced --help | --version\n"
                     "Edit FILE, a C or C++ source file, or a new document without one.\n"
                     "\n"
                     "  +LINE      start with the cursor at the start of line LINE\n"
                     "  --         end of options: what follows is a file name\n"
                     "  --help     show this help and exit\n"
                     "  --version  show the version and exit\n";

// The options that are answered at once, without opening a window.
const struct {
  const char *name;
  CommandLine::Action action;
} answered[] = {
    // name        action
    {"--help", CommandLine::help},
    {"--version", CommandLine::version},
};

// The line number of "+N", or 0 when N is no positive decimal number.
long line_number(const char *digits) {
  // strtol would skip leading blanks and take a sign, so "+ 5" and "++5" have to be turned away
  // here.
  if (*digits < '0' || *digits > '9') return 0;
  // strtol sets errno on overflow but does not clear it on success.
  errno = 0;
  char *end;
  long n = strtol(digits, &end, 10);
  // A rest such as the "x" of "+12x" refuses the whole argument, as does "+0".
  if (*end || errno == ERANGE || n < 1) return 0;
  return n;
}

} // namespace

CommandLine command_line_read(int argc, char **argv) {
  CommandLine line;
  bool options = true; // until "--"
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    if (options && strcmp(arg, "--") == 0) {
      options = false;
      continue;
    }
    // A lone "-" is taken as a file name.
    if (options && arg[0] == '-' && arg[1] != '\0') {
      bool known = false;
      for (const auto &option : answered)
        if (strcmp(arg, option.name) == 0) {
          // The first of them decides, as it would stop a program that acted at once.
          if (line.action == CommandLine::edit) line.action = option.action;
          known = true;
        }
      if (!known) {
        // Overrides a help or version request met earlier: "--help --bogus" is refused.
        line.action = CommandLine::refused;
        line.refused_argument = arg;
        return line;
      }
      continue;
    }
    if (options && arg[0] == '+') {
      // A later +LINE replaces an earlier one, whereas the first file name is the one kept.
      line.line = line_number(arg + 1);
      if (line.line == 0) {
        line.action = CommandLine::refused;
        line.refused_argument = arg;
        return line;
      }
      continue;
    }
    if (!line.file) line.file = arg;
  }
  return line;
}

int command_line_answer(const CommandLine &line, FILE *out, FILE *err) {
  switch (line.action) {
  case CommandLine::edit:
    return -1;
  case CommandLine::help:
    fputs(USAGE, out);
    return 0;
  case CommandLine::version:
    fprintf(out, "ced %s\n", CED_VERSION);
    return 0;
  case CommandLine::refused:
    // Refused arguments start with '+' or '-', so the first character tells which message fits.
    if (line.refused_argument[0] == '+')
      fprintf(err, "ced: '%s' is no line number (+LINE counts from 1); see ced --help\n",
              line.refused_argument);
    else
      fprintf(err, "ced: unknown option '%s'; see ced --help\n", line.refused_argument);
    return USAGE_ERROR;
  }
  return -1;
}
