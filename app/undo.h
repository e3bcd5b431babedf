// The document's one history of edits, shared by every view: undo and redo.
//
// Every change of textbuf is recorded, through undo_record, into a step of the
// history. What a step is:
//   - everything changed while an UndoStep lives: a command (Cut, Paste,
//     Delete, Insert File, Replace Next, a whole Replace All);
//   - typing: the changes made while a key is handled, grouped into words. A
//     group takes the next key's change when it goes on where the group ended
//     (an insertion at its end; Backspace or Delete at its edge), from the same
//     widget, less than UNDO_PAUSE seconds after the last one. A space, tab or
//     newline typed or deleted ends the group it belongs to;
//   - any other change (a paste the toolkit drops in, a drag and drop) is a
//     step of its own, except that an insertion where a deletion or a pending
//     paste left off joins that step.
// Any new step drops the steps that could be redone. Undo and redo apply a
// step backwards or forwards and record nothing. A step keeps the bytes its
// changes took out; the bytes they put in it keeps only while it stands
// undone, since until then the text holds them (a paste is recorded without
// a copy). The history holds at most max(UNDO_MEMORY, the text's size) of
// memory and drops its oldest steps first; the newest step is always kept
// whole, so that the last edit can be undone.
//
// The history keeps one place of its own, the save point: where the text is
// the file's, as last loaded or saved. Open and New start a new history at it
// (UndoStep::new_history), a good save puts it where the history stands
// (undo_mark_saved), and it is lost once no undo or redo can reach it again
// (its steps dropped, or a change recorded without its text). After an undo
// or a redo the document's modified flag says whether the history stands
// anywhere but there, and every view is retitled. It knows nothing else of
// files or titles; the commands say what a step is. Undo and redo of a step of
// many changes in text order (a Replace All, an Insert File) make one change
// of the text; the other views' insert positions end where the changes one by
// one would have left them. A Replace All whose occurrences lie so close
// together that the whole span takes less memory is recorded as that one
// change, and an insert position inside it then goes to its start.
#pragma once

#include <stddef.h>

class Fl_Text_Editor;
struct NextChange;

constexpr double UNDO_PAUSE = 2.0;        // seconds between keys that end a typed group
constexpr size_t UNDO_MEMORY = 64u << 20; // the history's memory, when the text is smaller

// Turns the toolkit's own undo off for textbuf and starts telling typing from
// other changes. Call once, after textbuf is made.
void undo_init();

// Records a change of textbuf, just made, as a modify callback hears of it,
// with what the command making it announced (app/next_change), whose
// replacements' letters it may take: called by app/text_changes for every
// change, after every other listener.
void undo_record(int pos, int inserted, int deleted, const char *deleted_text,
                 NextChange &announced);

// Forgets every step; the text as it stands is the save point.
void undo_clear();

// The text as it stands is the file's: a save succeeded. The next change
// begins a step of its own.
void undo_mark_saved();

// Undoes the newest step, or redoes the newest undone one, in the shared
// document, as asked from editor. Afterwards nothing is selected and editor's
// insert position is after the text the step put back, or, when it put
// nothing back, where the text it took out was; after a step of several
// places apart (a Replace All) it is at the first of them. Editor scrolls
// there, and the modified flag follows the save point. Returns 1, or 0 when
// there was nothing to undo or redo.
int undo(Fl_Text_Editor *editor);
int redo(Fl_Text_Editor *editor);

// Scope guard: what changes while it lives is one step of the history, or,
// with new_history, no step at all: the history is forgotten when it starts
// and when it ends (a file opened, a new document). Guards may nest; the
// outermost one decides.
class UndoStep {
public:
  enum Kind { one_step, new_history };
  explicit UndoStep(Kind kind = one_step);
  ~UndoStep();
  UndoStep(const UndoStep &) = delete;
  UndoStep &operator=(const UndoStep &) = delete;

  // For a paste whose text may come later (the clipboard answers after the
  // command): unless this step already holds an insertion, the next change,
  // when it is an insertion at pos, joins this step.
  void expect_insertion_at(int pos);

  // For a Replace All made as one change: the next change, when it replaces
  // the text from at[0] to at[count - 1] + n, stands for count replacements of
  // the n bytes at each of those positions (increasing, in the text before the
  // change) by m bytes each, and is recorded as those replacements, not as one
  // span. The positions must last until that change. Where they cost little
  // beside it, the step keeps the style letters of that span as they are now,
  // and its undo puts them back instead of parsing the span again, as long as
  // nothing else joins the step.
  // The room for recording it is taken now (throwing std::bad_alloc, with
  // nothing changed, when it cannot be had), so that the change, once made,
  // is recorded whatever the memory.
  void expect_replacements(const int *at, int count, int n, int m);

  // Takes now the room to record a removal of bytes bytes that this step will
  // make, as undo_reserve_removal does; the room goes back with the step.
  void reserve_removal(long long bytes);

private:
  Kind kind;
  int expected; // the position given to expect_insertion_at, or -1
};

// Takes now the room to record the removal of bytes bytes that comes next;
// throws std::bad_alloc, with nothing changed, when it cannot be had. The
// room goes to the next step begun; undo_drop_reserved gives it back when
// none was.
void undo_reserve_removal(long long bytes);
void undo_drop_reserved();

// The bytes the step of a Replace All of count occurrences of n bytes, over a
// span of span bytes, will hold: for the memory it asks before it is made.
long long undo_replacements_memory(int count, int n, long long span);

// Test hooks: the steps that can be undone and redone, the bytes the history
// holds, and the clock that times the pause between keys, in seconds.
int undo_steps();
int redo_steps();
size_t undo_memory();
extern double (*undo_clock)();
