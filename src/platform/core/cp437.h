// The PC character set (code page 437) as a terminal shows it: the standard mapping
// to Unicode for UTF-8 terminals and plain ASCII look-alikes for all others.
#pragma once

#include <cstdint>

// The Unicode character that shows the byte (0x00 shows as a blank).
char32_t cp437_unicode(uint8_t ch);
// A printable ASCII character (20h-7Eh) that stands in for the byte.
char cp437_ascii(uint8_t ch);
// The byte whose picture is the Unicode character, or -1 when there is none; a
// typed character outside ASCII comes in this way.
int cp437_from_unicode(char32_t u);
