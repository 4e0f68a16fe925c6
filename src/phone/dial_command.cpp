// The Hayes dial command for one telephone entry of a record.
#include "phone/phone.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int build_dial_command(const PhoneEntry& entry, int dial_method, const char dialout[2],
                       uint8_t out[kDialCommandMax]) {
    int n = 0;
    auto add = [&](char c) { out[n++] = static_cast<uint8_t>(c); };
    add('A');
    add('T');
    add('D');
    add(dial_method == 1 ? 'T' : 'P');
    // A "*" in front of the area code marks a local number: no way out of the
    // switchboard and no long distance.
    if (entry.area[0] != '*') {
        bool dialout_digit = false;
        for (int i = 0; i < 2; ++i) {
            if (is_digit(dialout[i])) {
                add(dialout[i]);
                dialout_digit = true;
            }
        }
        if (dialout_digit) add(',');  // the modem pauses for the outside line
        if (entry.area[1] != ' ') {
            add('1');
            for (char c : entry.area) add(c);
        } else if (entry.area[0] == '1') {
            add('1');
        }
    }
    for (char c : entry.exchange)
        if (c != ' ') add(c);
    for (char c : entry.number)
        if (c != ' ') add(c);
    add('\r');
    return n;
}
