// The command line: what ced is asked to do before any window opens.
//
//   ced [+LINE] [FILE]     open FILE (the first argument that is no option),
//                          the cursor at the start of line LINE
//   ced --help             a short usage on stdout, status 0
//   ced --version          "ced" and the version on stdout, status 0
//   ced -- ARG...          what follows "--" is a file name, whatever it looks like
//
// Options may come before or after FILE; further file names are ignored, as
// are the toolkit's own options, which are never parsed. An option it does not
// know, or a LINE that is no positive number, is one line on stderr and status 2.
// Needs no display: nothing here touches the toolkit.
#pragma once

#include <stdio.h>

constexpr int USAGE_ERROR = 2; // the exit status of a command line refused

// What the command line asks for.
struct CommandLine {
  enum Action { edit, help, version, refused };
  Action action = edit;
  const char *file = nullptr;             // the file to open, or null for an empty document
  long line = 0;                          // the line to start at, from 1; 0 when none was given
  const char *refused_argument = nullptr; // the argument refused, when refused
};

// Reads argv[1 .. argc).
CommandLine command_line_read(int argc, char **argv);

// For help, version and refused: prints what the user is told (on out, or on
// err when refused) and returns the exit status. Returns -1 for edit, having
// printed nothing.
int command_line_answer(const CommandLine &line, FILE *out, FILE *err);
