// The file chooser of Open, Insert File and Save As: a modal window of the
// toolkit's widgets in which what the user types or pastes into "Filename:"
// is the file chosen.
//
// The toolkit's own chooser completes names in its field while the keys
// arrive, so a name typed over the selected path, or a path typed whole,
// comes out garbled; and it writes its settings (~/.fltk/fltk.org/
// filechooser.prefs) whenever it is made. This one keeps nothing between
// calls and writes nothing. It shows a folder's entries (folders first, each
// with a "/" after it, then the files the pattern matches); a click puts an
// entry's name in the field, a double click opens a folder or chooses a file.
// OK or Return takes the field: a folder is opened, anything else (a file
// that exists or not, in a folder that exists or not) is the answer.
// Escape, Cancel or the window's close button answer nothing.
#pragma once

#include <string>

// What the field's text names, seen from folder (an absolute path).
struct ChooserTarget {
  std::string path; // the path named: the text itself when absolute ("~/" is
                    // the home folder), else the text after folder and a "/"
  bool folder;      // true when path names an existing folder (links followed)
};

// The path that text, typed in folder, names. text is not empty.
ChooserTarget chooser_target(const std::string &folder, const std::string &text);

// The folder a chooser starting at start shows first, and the text its field
// starts with: the folder start names and its last part, or the current
// folder and nothing when start is empty; a start that is itself a folder is
// shown with an empty field, and a folder that cannot be found is replaced by
// the current one.
void chooser_start(const char *start, std::string &folder, std::string &field);

// Shows the chooser titled title, listing the files that match pattern, with
// the field holding start's last part, selected. Returns the path chosen
// (valid until the next call), or null when the user cancelled.
const char *file_chooser_run(const char *title, const char *pattern, const char *start);
