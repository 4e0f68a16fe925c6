// TELVRA.CFG: the main program's six modem bytes (read at start, created when missing,
// rewritten by its modem setup screen) and the setup program's whole 121-byte record.
#include "config/config.h"

#include <cstring>

#include "platform/host/dosfile.h"
#include "platform/core/le_word.h"

int16_t g_com_port = 0;
int16_t g_dial_method = 0;
char g_dialout[3] = {0, 0, 0};

namespace {

constexpr const char* kConfigName = "TELVRA.CFG";
constexpr int kModemBytes = 6;

void modem_bytes(uint8_t* bytes) {
    le_put_word(bytes, g_com_port);
    le_put_word(bytes + 2, g_dial_method);
    bytes[4] = static_cast<uint8_t>(g_dialout[0]);
    bytes[5] = static_cast<uint8_t>(g_dialout[1]);
}

// The bytes of the record still to be taken, in file order.
struct Reader {
    const uint8_t* bytes;
    size_t length;
    size_t pos;
};

// A word that runs past the end of the file reads as -1, as the setup program has
// always seen it; a lone last byte is used up by it.
int16_t read_word(Reader* in) {
    if (in->length - in->pos < 2) {
        in->pos = in->length;
        return -1;
    }
    const int16_t value = le_get_word(in->bytes + in->pos);
    in->pos += 2;
    return value;
}

// A text field past the end keeps its earlier contents after the bytes that were read.
void read_text(Reader* in, char* field, size_t width) {
    size_t n = in->length - in->pos;
    if (n > width) n = width;
    std::memcpy(field, in->bytes + in->pos, n);
    in->pos += n;
}

// The fields in file order, low byte first, whatever the host's layout of the struct.
void encode(const SetupConfig& c, uint8_t* out) {
    uint8_t* p = out;
    auto word = [&p](int v) {
        le_put_word(p, v);
        p += 2;
    };
    auto text = [&p](const char* field, size_t width) {
        std::memcpy(p, field, width);
        p += width;
    };
    word(c.com_port);
    word(c.dial_method);
    text(c.prefix_suffix, sizeof c.prefix_suffix);
    word(c.printer_port);
    word(c.return_address);
    word(c.envelope_feed);
    word(c.log_calls);
    word(c.label_size);
    word(c.envelope_size);
    word(c.printer_type);
    word(c.word_processor);
    word(c.monitor);
    word(c.second_screen_key);
    text(c.merge_dir, sizeof c.merge_dir);
    text(c.user_dir, sizeof c.user_dir);
}

}  // namespace

void config_decode_modem(const uint8_t* bytes, size_t length) {
    g_com_port = length >= 2 ? le_get_word(bytes) : -1;
    g_dial_method = length >= 4 ? le_get_word(bytes + 2) : -1;
    // A file cut short before the dial-out digits means no dial-out digits.
    g_dialout[0] = length >= 5 ? static_cast<char>(bytes[4]) : ' ';
    g_dialout[1] = length >= 6 ? static_cast<char>(bytes[5]) : ' ';
    g_dialout[2] = '\0';
}

int config_bootstrap() {
    int handle = dos_open_read(kConfigName);
    if (handle >= 0) {
        uint8_t bytes[kModemBytes];
        long got = dos_read(handle, bytes, kModemBytes);
        dos_close(handle);
        config_decode_modem(bytes, got < 0 ? 0 : static_cast<size_t>(got));
        return 0;
    }
    g_com_port = 0;
    g_dial_method = 0;
    std::memset(g_dialout, 0, sizeof g_dialout);
    // Only a missing file is created: creating truncates, and a file that exists but
    // refuses reading still holds the setup program's settings.
    if (dos_last_error() != DosError::file_not_found) return 1;
    handle = dos_create(kConfigName);
    if (handle < 0) return 1;
    const uint8_t defaults[kModemBytes] = {0x01, 0x00, 0x01, 0x00, 0x20, 0x20};
    const bool written = dos_write(handle, defaults, kModemBytes) == kModemBytes;
    const bool closed = dos_close(handle);
    if (!written || !closed) return 1;
    g_com_port = 1;
    g_dial_method = 1;
    g_dialout[0] = ' ';
    g_dialout[1] = ' ';
    return 0;
}

int config_save_modem() {
    const int handle = dos_open_update(kConfigName);
    if (handle < 0) return 1;
    uint8_t bytes[kModemBytes];
    modem_bytes(bytes);
    const bool written = dos_write(handle, bytes, kModemBytes) == kModemBytes;
    const bool closed = dos_close(handle);
    return written && closed ? 0 : 1;
}

void config_decode(const uint8_t* bytes, size_t length, SetupConfig* config) {
    Reader in{bytes, length, 0};
    config->com_port = read_word(&in);
    config->dial_method = read_word(&in);
    read_text(&in, config->prefix_suffix, sizeof config->prefix_suffix);
    config->printer_port = read_word(&in);
    config->return_address = read_word(&in);
    config->envelope_feed = read_word(&in);
    config->log_calls = read_word(&in);
    config->label_size = read_word(&in);
    config->envelope_size = read_word(&in);
    config->printer_type = read_word(&in);
    config->word_processor = read_word(&in);
    config->monitor = read_word(&in);
    config->second_screen_key = read_word(&in);
    read_text(&in, config->merge_dir, sizeof config->merge_dir);
    read_text(&in, config->user_dir, sizeof config->user_dir);
}

int config_read(const char* host_path, SetupConfig* config) {
    const int handle = host_open_read(host_path);
    if (handle < 0) return 1;
    uint8_t bytes[kConfigFileSize];
    const long got = dos_read(handle, bytes, kConfigFileSize);
    dos_close(handle);
    config_decode(bytes, got < 0 ? 0 : static_cast<size_t>(got), config);
    return 0;
}

int config_write(const char* host_path, const SetupConfig& config) {
    // Update in place, never truncating: only the 121 bytes of the record are rewritten.
    // The file must still be there; one that has gone since it was read is not made again.
    const int handle = host_open_update(host_path);
    if (handle < 0) return 1;
    uint8_t bytes[kConfigFileSize];
    encode(config, bytes);
    const bool written = dos_write(handle, bytes, kConfigFileSize) == kConfigFileSize;
    const bool closed = dos_close(handle);
    return written && closed ? 0 : 1;
}
