// A telephone entry from its parts as typed: each part blank-filled to its width.
#pragma once

#include <cstring>

#include "records/record.h"

inline PhoneEntry phone_entry(const char* area, const char* exchange, const char* number, char kind = 'O') {
    PhoneEntry e;
    std::memset(&e, ' ', sizeof e);
    std::memcpy(e.area, area, std::strlen(area));
    std::memcpy(e.exchange, exchange, std::strlen(exchange));
    std::memcpy(e.number, number, std::strlen(number));
    e.kind = kind;
    return e;
}
