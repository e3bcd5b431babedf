#include "app/memory_check.h"

#include "app/dialogs.h"
#include "app/document.h"
#include "styling/style_buffer.h"
#include "text/buffer_access.h"

#include <FL/Fl_Text_Buffer.H>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>

namespace {

// Below this a change is not worth a try: the memory it needs is at hand
// whenever the editor can run at all.
constexpr long long SMALL_CHANGE = 4 << 20;
// Beyond what a change is worked out to hold: the gap the toolkit keeps, the
// views' layout, the alert, the allocator's rounding; and a share of the
// whole for what the working out does not see.
constexpr long long SLACK = 16 << 20;
constexpr int SLACK_SHARE = 8; // one eighth
// Room the toolkit's buffers keep beyond the text: the gap they ask for when
// they grow, the room a file read or a paste asks for, a NUL.
constexpr long long SIZE_ROOM = 16 << 20;

// The block buffer takes when the change grows it: the toolkit moves the text
// into a new one of the new length plus the room asked for, while the old one
// is still held. 0 when the change fits the room the buffer has.
long long growth(const Fl_Text_Buffer *buffer, const ChangeSize &change) {
  const long long length = buffer->length();
  const long long room = buffer_capacity(buffer) - length + change.removed;
  if (change.inserted <= room) return 0;
  return length - change.removed + change.inserted + change.gap;
}

// Reserves bytes of address space and gives them back; true when it could.
// The allocation is made through a volatile pointer, so that the compiler
// cannot drop a pair of calls whose result nobody reads.
bool can_reserve(long long bytes) {
  if (bytes <= 0) return true;
  if (static_cast<unsigned long long>(bytes) > SIZE_MAX / 2) return false;
  void *(*volatile reserve)(size_t) = malloc;
  void *block = reserve(static_cast<size_t>(bytes));
  if (!block) return false;
  free(block);
  return true;
}

} // namespace

bool memory_for_change(const ChangeSize &change) {
  if (change.inserted + change.removed + change.history + change.besides < SMALL_CHANGE)
    return true;
  long long text_growth = growth(textbuf, change);
  // The style letters grow to the text's room, as style_update asks: its new
  // room, or the room it has (a large text deleted leaves its room behind).
  long long style_growth = growth(stylebuf, change);
  if (style_growth)
    style_growth = std::max(style_growth, text_growth ? text_growth : buffer_capacity(textbuf));
  // Removed bytes are copied for the modify callbacks, once for the text and
  // once for the letters while the first copy is still held, unless the
  // change hands them over in place. Each insertion
  // gets placeholder letters, and the parse of a long line a scratch copy.
  long long copies = (change.in_place ? 0 : 2 * change.removed) +
                     2 * (change.piece ? change.piece : change.inserted);
  long long needed = text_growth + style_growth + copies + change.history + change.besides;
  return can_reserve(needed + needed / SLACK_SHARE + SLACK);
}

long long text_size_limit() { return INT_MAX - SIZE_ROOM; }

bool size_allowed(long long length) {
  if (length <= text_size_limit()) return true;
  show_alert("The result would be too large (%lld bytes).\nThe editor holds at most %lld bytes.",
             length, text_size_limit());
  return false;
}
