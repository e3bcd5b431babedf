// Whether a change of the document fits: the size the text would reach, and
// the memory the change needs, both asked before the change is made.
//
// The toolkit counts a text's bytes in int and never checks that a length
// stays within it: a change whose result would pass text_size_limit is
// refused before any length is worked out in int (size_allowed).
//
// The toolkit's text buffers never check an allocation: one that fails ends
// the process, and the user's unsaved edits with it. A command that may grow
// the buffers by much (a file opened or inserted, a paste, Replace All, an
// undo or a redo of a large step) first asks here, and when the answer is no
// it tells the user in an alert and leaves the document, its edits and the
// history as they were. The answer comes from what the change will hold at
// once: the text's growth, the style letters' growth, the copies the toolkit
// makes of removed text, the style parse's scratch and the history's step. It
// is tried by reserving that much address space in one block and giving it
// back at once; nothing is touched. Typing and other small changes never ask.
#pragma once

// What a change will do to the document.
struct ChangeSize {
  long long inserted = 0; // bytes put in
  long long removed = 0;  // bytes taken out
  long long gap = 0;      // room the change asks the buffers to keep beyond its bytes
  long long piece = 0;    // its largest insertion, when it comes in pieces; 0: all at once
  long long history = 0;  // bytes the history's step will hold
  long long besides = 0;  // what other work takes meanwhile (the start-up, for a file read ahead)
  bool in_place = false;  // the removed bytes reach the callbacks where they lie, uncopied
};

// True when the memory for the change can be had now (always for a change of
// less than a few megabytes).
bool memory_for_change(const ChangeSize &change);

// The most bytes the text may hold: the toolkit's int, less room for the
// gaps its buffers keep beyond the text and the NUL after a copy of it.
long long text_size_limit();

// True when a change that leaves the text length bytes long may be made;
// otherwise tells the user in an alert ("The result would be too large (N
// bytes).") and returns false.
bool size_allowed(long long length);
