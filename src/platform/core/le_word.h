// Little-endian 16-bit words, as the data file and TELVRA.CFG hold them whatever the
// host's byte order.
#pragma once

#include <cstdint>

inline int16_t le_get_word(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

inline void le_put_word(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
