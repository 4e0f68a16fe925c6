// Counts the screen cells that keys change in main mode, on the headless screen: the
// least that any renderer has to send to a terminal for them. Used beside the byte
// counts measured on the real terminal backend.
//   telvara_cellcount FOLDER COUNT [KEY]   KEY: down (default), up, pgdn, pgup
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"
#include "screen/screen.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: telvara_cellcount FOLDER COUNT [down|up|pgdn|pgup]\n");
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    int count = std::atoi(argv[2]);
    std::string key = argc > 3 ? argv[3] : "down";
    int scan = key == "up" ? kScanUp : key == "pgdn" ? kScanPgDn : key == "pgup" ? kScanPgUp : kScanDown;

    platform_open();
    screen_reset();
    std::strcpy(g_data_file_name, "ADDRESS.FIL");
    if (load_data_file() != Loaded::ok) {
        std::fprintf(stderr, "cannot load ADDRESS.FIL\n");
        return 1;
    }
    long total = 0;
    for (int i = 0; i < count; ++i) {
        Cell before[kScreenRows][kScreenCols];
        std::memcpy(before, g_cells, sizeof before);
        headless_set_keys(ext(scan));
        main_mode_key();
        int changed = 0;
        for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < kScreenCols; ++c)
                if (before[r][c].ch != g_cells[r][c].ch || before[r][c].attr != g_cells[r][c].attr) ++changed;
        std::printf("%d\n", changed);
        total += changed;
    }
    std::printf("mean %.1f\n", count ? double(total) / count : 0.0);
    return 0;
}
