#include "app/search.h"

#include "text/buffer_access.h"

#include <FL/Fl_Text_Buffer.H>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// C-locale case folding of one byte: only 'A' to 'Z' change.
constexpr unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

constexpr bool is_letter(unsigned char c) { return fold(c) >= 'a' && fold(c) <= 'z'; }

// The key as the scanning loops use it: its first and last bytes folded, and
// for each the bit that, set in a text byte, folds that byte when it is one of
// the key byte's two cases (c | 0x20 == 'a' exactly for 'a' and 'A'; a key byte
// that is not a letter gets no bit and matches only itself).
struct Key {
  const unsigned char *bytes;
  int n;
  unsigned char first, first_bit;
  unsigned char last, last_bit;
};

Key make_key(const char *key, int n) {
  const unsigned char *k = reinterpret_cast<const unsigned char *>(key);
  return {k,
          n,
          fold(k[0]),
          static_cast<unsigned char>(is_letter(k[0]) ? 0x20 : 0),
          fold(k[n - 1]),
          static_cast<unsigned char>(is_letter(k[n - 1]) ? 0x20 : 0)};
}

// True when the len bytes of text equal key's bytes from offset on, folded.
inline bool same_folded(const unsigned char *text, const unsigned char *key, int len) {
  for (int i = 0; i < len; i++)
    if (fold(text[i]) != fold(key[i])) return false;
  return true;
}

// True when a whole match of key begins at text[p] (all n bytes lie in text).
inline bool match_at(const unsigned char *text, int p, const Key &key) {
  return (text[p] | key.first_bit) == key.first &&
         (text[p + key.n - 1] | key.last_bit) == key.last &&
         same_folded(text + p + 1, key.bytes + 1, key.n - 2 > 0 ? key.n - 2 : 0);
}

// The first p >= from with the whole key in text[p .. p+n-1], p + n <= len; or -1.
int search_run(const unsigned char *text, int len, int from, const Key &key) {
  int last_start = len - key.n; // the last position where a whole match fits
  int p = from;
#ifdef __SSE2__
  // Sixteen candidates at a time: a candidate survives when both its first and
  // its last byte match, which leaves few for the full comparison.
  const __m128i first = _mm_set1_epi8(static_cast<char>(key.first));
  const __m128i first_bit = _mm_set1_epi8(static_cast<char>(key.first_bit));
  const __m128i last = _mm_set1_epi8(static_cast<char>(key.last));
  const __m128i last_bit = _mm_set1_epi8(static_cast<char>(key.last_bit));
  for (; p + 15 <= last_start; p += 16) {
    __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + p));
    __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + p + key.n - 1));
    __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, first_bit), first),
                                 _mm_cmpeq_epi8(_mm_or_si128(tail, last_bit), last));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both));
    while (mask) {
      int q = p + __builtin_ctz(mask);
      if (same_folded(text + q + 1, key.bytes + 1, key.n - 2 > 0 ? key.n - 2 : 0)) return q;
      mask &= mask - 1;
    }
  }
#endif
  for (; p <= last_start; p++)
    if (match_at(text, p, key)) return p;
  return -1;
}

// True when a match begins at p, a bytes before the gap, and runs on past it.
bool match_across(const BufferPieces &text, int p, const Key &key) {
  const unsigned char *before = reinterpret_cast<const unsigned char *>(text.first);
  const unsigned char *after = reinterpret_cast<const unsigned char *>(text.second);
  int in_first = text.first_length - p;
  return same_folded(before + p, key.bytes, in_first) &&
         same_folded(after, key.bytes + in_first, key.n - in_first);
}

} // namespace

int search_forward_ascii(const Fl_Text_Buffer *buffer, int start, const char *key, int n,
                         int *found) {
  if (n <= 0) return 0;
  if (start < 0) start = 0;
  BufferPieces text = buffer_pieces(buffer);
  int a = text.first_length;
  if (start + n > a + text.second_length) return 0;
  Key k = make_key(key, n);
  // Candidates in increasing order: wholly before the gap, across it, after it.
  if (start < a) {
    int p = search_run(reinterpret_cast<const unsigned char *>(text.first), a, start, k);
    if (p >= 0) {
      *found = p;
      return 1;
    }
    int across = a - n + 1 > start ? a - n + 1 : start;
    for (p = across; p < a && p + n <= a + text.second_length; p++)
      if (match_across(text, p, k)) {
        *found = p;
        return 1;
      }
  }
  int from = start > a ? start - a : 0;
  int p =
      search_run(reinterpret_cast<const unsigned char *>(text.second), text.second_length, from, k);
  if (p < 0) return 0;
  *found = a + p;
  return 1;
}
