// Fuzz target: the TELVRA.CFG readers, the setup program's whole record and the main
// program's six modem bytes, from files of any length and content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetupConfig config;
    std::memset(&config, 0x5A, sizeof config);
    config_decode(data, size, &config);
    // Bytes past the record are never taken: the last text field ends at byte 121.
    if (size >= static_cast<size_t>(kConfigFileSize) &&
        std::memcmp(config.user_dir, data + kConfigFileSize - sizeof config.user_dir, sizeof config.user_dir) != 0)
        std::abort();
    if (size < 2 && config.com_port != -1) std::abort();
    config_decode_modem(data, size);
    if (g_dialout[2] != '\0') std::abort();
    return 0;
}
