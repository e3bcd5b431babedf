// The command line: what each form asks for, and what the user is told when
// the editor answers without opening a window.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

// A row gives the arguments and the whole result expected. The line is compared only when the
// action is edit, so its 0 in the other rows is not a claim.
struct LineCase {
  const char *description;
  std::vector<const char *> args; // after the program's name
  CommandLine::Action action;
  const char *file;    // null: none
  long line;           // 0: none
  const char *refused; // the argument refused, or null
};

// Reading stops at the argument that decides. In {"a.c", "-x"} the file is already known when -x
// is refused, so it is reported too; in {"--bogus", "a.c"} the refusal comes first and the file
// stays null. For the same reason --version before --help answers with the version. A line number
// must be a whole positive decimal number that fits, which rules out +0, +-2, +3a and the very
// long one.
const std::vector<LineCase> line_cases = {
    // description               arguments          action     file        line  refused
    {"nothing", {}, CommandLine::edit, nullptr, 0, nullptr},
    {"a_file", {"a.c"}, CommandLine::edit, "a.c", 0, nullptr},
    {"only_the_first_file", {"a.c", "b.c"}, CommandLine::edit, "a.c", 0, nullptr},
    {"line_and_file", {"+3", "a.c"}, CommandLine::edit, "a.c", 3, nullptr},
    {"file_then_line", {"a.c", "+12"}, CommandLine::edit, "a.c", 12, nullptr},
    {"help", {"--help"}, CommandLine::help, nullptr, 0, nullptr},
    {"help_after_a_file", {"a.c", "--help"}, CommandLine::help, "a.c", 0, nullptr},
    {"version", {"--version"}, CommandLine::version, nullptr, 0, nullptr},
    {"the_first_answered_option_decides",
     {"--version", "--help"},
     CommandLine::version,
     nullptr,
     0,
     nullptr},
    {"dash_dash_ends_the_options", {"--", "--help"}, CommandLine::edit, "--help", 0, nullptr},
    {"dash_dash_makes_a_plus_a_file", {"--", "+3"}, CommandLine::edit, "+3", 0, nullptr},
    {"a_lone_dash_is_a_file", {"-"}, CommandLine::edit, "-", 0, nullptr},
    {"unknown_long_option", {"--bogus", "a.c"}, CommandLine::refused, nullptr, 0, "--bogus"},
    {"unknown_short_option", {"a.c", "-x"}, CommandLine::refused, "a.c", 0, "-x"},
    {"toolkit_option", {"-display", ":0"}, CommandLine::refused, nullptr, 0, "-display"},
    {"line_zero", {"+0", "a.c"}, CommandLine::refused, nullptr, 0, "+0"},
    {"line_not_a_number", {"+x", "a.c"}, CommandLine::refused, nullptr, 0, "+x"},
    {"line_negative", {"+-2"}, CommandLine::refused, nullptr, 0, "+-2"},
    {"line_with_more", {"+3a"}, CommandLine::refused, nullptr, 0, "+3a"},
    {"line_too_large",
     {"+99999999999999999999999"},
     CommandLine::refused,
     nullptr,
     0,
     "+99999999999999999999999"},
};

class CommandLineRead : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineRead, SaysWhatTheArgumentsAskFor) {
  const LineCase &c = GetParam();
  // Built like main's argv: the program's name first and a null pointer last. The casts are needed
  // because argv holds plain char pointers.
  std::vector<char *> argv = {const_cast<char *>("ced")};
  for (const char *arg : c.args)
    argv.push_back(const_cast<char *>(arg));
  argv.push_back(nullptr);
  // The closing null is not counted. For {"+3", "a.c"} the vector has four entries and the count
  // passed is 3.
  CommandLine line = command_line_read(static_cast<int>(argv.size()) - 1, argv.data());
  EXPECT_EQ(line.action, c.action);
  // A null pointer becomes "(none)", because a std::string cannot be built from null and a missing
  // file must differ from an empty name.
  EXPECT_EQ(line.file ? std::string(line.file) : "(none)", c.file ? c.file : "(none)");
  if (c.action == CommandLine::edit) {
    EXPECT_EQ(line.line, c.line);
  }
  EXPECT_EQ(line.refused_argument ? std::string(line.refused_argument) : "(none)",
            c.refused ? c.refused : "(none)");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineRead, ::testing::ValuesIn(line_cases),
                         [](const ::testing::TestParamInfo<LineCase> &info) {
                           return std::string(info.param.description);
                         });

// What command_line_answer wrote on each stream, and its status.
struct Answer {
  std::string out, err;
  int status;
};

// Runs command_line_answer on two temporary files in place of stdout and stderr, then reads each
// back whole, so a test can check that text went to one stream and not to the other.
Answer answer(const CommandLine &line) {
  FILE *out = tmpfile(), *err = tmpfile();
  Answer a;
  a.status = command_line_answer(line, out, err);
  for (auto [file, text] : {std::pair{out, &a.out}, std::pair{err, &a.err}}) {
    // Moves to the start and also makes the switch from writing to reading valid on the same
    // stream.
    rewind(file);
    // An int, so that a byte of value 255 is not mistaken for EOF.
    int c;
    while ((c = fgetc(file)) != EOF)
      *text += static_cast<char>(c);
    // Closing a tmpfile also deletes it.
    fclose(file);
  }
  return a;
}

TEST(CommandLineAnswer, HelpAndVersionGoToStdoutWithStatusZero) {
  CommandLine help;
  help.action = CommandLine::help;
  Answer a = answer(help);
  EXPECT_EQ(a.status, 0);
  // Searching backwards from position 0 can match only at the start, so this checks the first line
  // of the help without fixing the rest.
  EXPECT_EQ(a.out.rfind("Usage: ced [+LINE] [FILE]\n", 0), 0u) << a.out;
  for (const char *named : {"--help", "--version", "+LINE", "--"})
    EXPECT_NE(a.out.find(named), std::string::npos) << named;
  EXPECT_EQ(a.err, "");

  CommandLine version;
  version.action = CommandLine::version;
  a = answer(version);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, std::string("ced ") + CED_VERSION + "\n");
  EXPECT_EQ(a.err, "");
}

TEST(CommandLineAnswer, ARefusedArgumentIsOneLineOnStderrWithStatusTwo) {
  for (const char *arg : {"--bogus", "+x"}) {
    SCOPED_TRACE(arg);
    char *argv[] = {const_cast<char *>("ced"), const_cast<char *>(arg), nullptr};
    Answer a = answer(command_line_read(2, argv));
    EXPECT_EQ(a.status, USAGE_ERROR);
    EXPECT_EQ(a.out, "");
    // Needed before the next check: for an empty text, find gives npos and size() - 1 wraps round
    // to the same value, so the comparison would pass.
    ASSERT_FALSE(a.err.empty());
    // The first line break is also the last character, so the message is exactly one line.
    EXPECT_EQ(a.err.find('\n'), a.err.size() - 1) << "one line: " << a.err;
    EXPECT_NE(a.err.find(std::string("'") + arg + "'"), std::string::npos) << a.err;
  }
}

// A default CommandLine asks for editing. The status -1 tells the caller that nothing was answered
// and that it should go on, and neither stream may receive a byte.
TEST(CommandLineAnswer, EditingIsNotAnswered) {
  Answer a = answer(CommandLine());
  EXPECT_EQ(a.status, -1);
  EXPECT_EQ(a.out + a.err, "");
}

} // namespace
