// Fuzz target: the key decoder, fed a stream of terminal reports as the terminal
// backend feeds it. Each report takes one byte to say its kind: a key code by name
// (known or not), a typed character (the next three bytes), or a pause. Mouse reports
// arrive as typed characters, as they do from the terminal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/core/keys.h"

namespace {

constexpr const char* kNames[] = {
    "KEY_F(1)", "KEY_F(2)", "KEY_F(10)", "KEY_F(11)", "KEY_HOME", "KEY_UP", "KEY_PPAGE", "KEY_LEFT",
    "KEY_RIGHT", "KEY_END", "KEY_DOWN", "KEY_NPAGE", "KEY_IC", "KEY_DC", "KEY_BTAB", "KEY_A1",
    "KEY_C3", "KEY_FIND", "KEY_SELECT", "KEY_BACKSPACE", "KEY_ENTER", "KEY_RESIZE", "KEY_MOUSE", "",
};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

// A report gives key bytes or one mouse report, never both, and a mouse report names
// a cell and a button that a terminal can send.
void check(const KeyBytes& k) {
    if (k.count < 0 || k.count > static_cast<int>(sizeof k.bytes)) std::abort();
    if (!k.has_mouse) return;
    const MouseReport& m = k.mouse;
    if (k.count != 0) std::abort();
    if (m.row < 1 || m.col < 1 || m.row > kMaxMouseNumber || m.col > kMaxMouseNumber) std::abort();
    if (m.button < 0 || m.button > 15) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyDecoder decoder{};
    size_t i = 0;
    while (i < size) {
        const uint8_t kind = data[i++];
        switch (kind % 4) {
            case 0:
                check(key_decode_named(&decoder, kNames[(kind / 4) % kNameCount]));
                break;
            case 1:
            case 2: {
                // Mostly single bytes, as typed and pasted text arrives; sometimes a
                // wide character of the locale.
                char32_t ch = 0;
                if (kind % 4 == 1) {
                    if (i < size) ch = data[i++];
                } else {
                    for (int b = 0; b < 3 && i < size; ++b) ch = (ch << 8) | data[i++];
                }
                check(key_decode_char(&decoder, ch));
                break;
            }
            default:
                check(key_decode_pause(&decoder));
                break;
        }
    }
    check(key_decode_pause(&decoder));
    // A pause settles everything held back.
    if (key_decoder_waiting(&decoder)) std::abort();
    return 0;
}
