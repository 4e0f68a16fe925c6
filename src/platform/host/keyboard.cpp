// The keyboard calls that are the same on every backend, built on its platform_read_key.
#include "platform/host/keyboard.h"

#include "platform/core/screen_cells.h"

int platform_read_whole_key() {
    const int key = platform_read_key();
    return key == 0 ? 0x100 + platform_read_key() : key;
}

namespace {
ClickResolver g_click_resolver = nullptr;
}

void platform_set_click_resolver(ClickResolver resolver) { g_click_resolver = resolver; }

int platform_click_keys(const MouseReport& report, uint8_t* keys, int max) {
    if (g_click_resolver == nullptr || report.row < 1 || report.row > kScreenRows || report.col < 1 ||
        report.col > kScreenCols)
        return 0;
    return g_click_resolver(report, keys, max);
}
