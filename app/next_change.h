// What a command knows of the change of the document's text it is about to
// make that no listener could tell from the change itself. The command fills
// next_change just before the change; the dispatcher (app/text_changes) hands
// it to the listeners with the next insertion or deletion it announces, then
// empties it, so that it never outlives that one change.
#pragma once

#include <string>

struct NextChange {
  // A Replace All made as one change: it stands for count replacements of the
  // n bytes at each of at[0..count) (increasing, in the text before it) by m
  // bytes each; at is null when nothing is announced. letters holds the style
  // letters of the span before the change, when the history keeps them.
  const int *at = nullptr;
  int count = 0, n = 0, m = 0;
  std::string letters;

  // An undo putting back a text whose style letters were kept: the letters of
  // the inserted bytes, when it inserts exactly inserted_count of them.
  const char *inserted_letters = nullptr;
  int inserted_count = 0;
};

// Set by undo (for its own changes) and by UndoStep::expect_replacements.
inline NextChange next_change;
