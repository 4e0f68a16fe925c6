// The end of a line found together with what the line holds, in one walk of its
// bytes: where its LF is, and where its last backslash, comma and byte of 80h or
// more are before the LF. From those any tail of the line (a value after its colon)
// is known to hold each of them or not without a second walk.
//
// Sixteen bytes at a time where the machine has SSE2, eight bytes in a word
// elsewhere; both give the same answer, which the tests compare with a byte walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct LineScan {
    size_t lf = 0;  // offset of the LF
    // One past the offset of the last such byte before the LF, 0 for none.
    size_t last_backslash = 0;
    size_t last_comma = 0;
    size_t last_high = 0;
};

// Whether the bytes from offset `from` on (up to the LF) hold one whose last is at
// `last` (as a LineScan gives it).
inline bool line_scan_holds_from(size_t last, size_t from) { return last > from; }

// Eight bytes in a word, every byte once.
namespace byte_words {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// 80h in each byte of the word that is zero, and nowhere else.
constexpr uint64_t zero_bytes(uint64_t word) {
    const uint64_t low7 = ~kHighs;
    return ~(((word & low7) + low7) | word | low7);
}

}  // namespace byte_words

namespace line_scan_detail {

// The byte walk for what is left after the blocks: from offset i to the end of the
// bytes at hand or past max.
inline bool scan_bytes(const char* start, size_t left, size_t max, size_t i, LineScan* s) {
    for (; i < left && i <= max; ++i) {
        const unsigned char c = static_cast<unsigned char>(start[i]);
        if (c == '\n') {
            s->lf = i;
            return true;
        }
        if (c == '\\') s->last_backslash = i + 1;
        else if (c == ',') s->last_comma = i + 1;
        else if (c >= 0x80) s->last_high = i + 1;
    }
    return false;
}

}  // namespace line_scan_detail

// Eight bytes at a time in a word (the bytes of a word are taken lowest first).
inline bool line_scan_words(const char* start, size_t left, size_t max, LineScan* s) {
    using namespace byte_words;
    *s = LineScan();
    size_t i = 0;
    // The offset one past the highest marked byte of a word at i.
    const auto last_of = [&](uint64_t marks) { return i + static_cast<size_t>((63 - __builtin_clzll(marks)) >> 3) + 1; };
    for (; i + 8 <= left && i <= max; i += 8) {
        uint64_t w;
        std::memcpy(&w, start + i, 8);
        const uint64_t lf = zero_bytes(w ^ (kOnes * '\n'));
        uint64_t backslash = zero_bytes(w ^ (kOnes * '\\'));
        uint64_t comma = zero_bytes(w ^ (kOnes * ','));
        uint64_t high = w & kHighs;
        if (lf != 0) {
            const uint64_t before = (lf & (~lf + 1)) - 1;  // the bytes below the first LF
            backslash &= before;
            comma &= before;
            high &= before;
        }
        if (backslash != 0) s->last_backslash = last_of(backslash);
        if (comma != 0) s->last_comma = last_of(comma);
        if (high != 0) s->last_high = last_of(high);
        if (lf != 0) {
            s->lf = i + (static_cast<size_t>(__builtin_ctzll(lf)) >> 3);
            return s->lf <= max;
        }
    }
    return line_scan_detail::scan_bytes(start, left, max, i, s);
}

#if defined(__SSE2__)
// Sixteen bytes at a time; a block with none of the four is told by one test.
inline bool line_scan_blocks(const char* start, size_t left, size_t max, LineScan* s) {
    *s = LineScan();
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i backslashes = _mm_set1_epi8('\\');
    const __m128i commas = _mm_set1_epi8(',');
    size_t i = 0;
    const auto last_of = [&](unsigned marks) { return i + static_cast<size_t>(31 - __builtin_clz(marks)) + 1; };
    for (; i + 16 <= left && i <= max; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i));
        const __m128i is_backslash = _mm_cmpeq_epi8(b, backslashes);
        const __m128i is_comma = _mm_cmpeq_epi8(b, commas);
        const unsigned lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, lfs)));
        const unsigned any = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(is_backslash, is_comma), b)));
        if ((lf | any) == 0) continue;
        if (any != 0) {
            const unsigned before = lf != 0 ? (lf & (~lf + 1)) - 1 : 0xFFFFu;
            const unsigned backslash = static_cast<unsigned>(_mm_movemask_epi8(is_backslash)) & before;
            const unsigned comma = static_cast<unsigned>(_mm_movemask_epi8(is_comma)) & before;
            const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(b)) & before;
            if (backslash != 0) s->last_backslash = last_of(backslash);
            if (comma != 0) s->last_comma = last_of(comma);
            if (high != 0) s->last_high = last_of(high);
        }
        if (lf != 0) {
            s->lf = i + static_cast<size_t>(__builtin_ctz(lf));
            return s->lf <= max;
        }
    }
    return line_scan_detail::scan_bytes(start, left, max, i, s);
}
#endif

// Finds the first LF among the `left` bytes at start, at an offset of at most max,
// and what the bytes before it hold; false when there is none (*s then tells
// nothing).
inline bool line_scan(const char* start, size_t left, size_t max, LineScan* s) {
#if defined(__SSE2__)
    return line_scan_blocks(start, left, max, s);
#else
    return line_scan_words(start, left, max, s);
#endif
}
