// The keyboard calls that are the same on every backend, built on its platform_read_key.
#include "platform/host/keyboard.h"

int platform_read_whole_key() {
    const int key = platform_read_key();
    return key == 0 ? 0x100 + platform_read_key() : key;
}
