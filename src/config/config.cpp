// TELVRA.CFG: the main program's six modem bytes (read at start, created when missing,
// rewritten by its modem setup screen) and the setup program's whole 121-byte record.
#include "config/config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/core.h"
#include "platform/host/host.h"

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

// The byte ranges of the settings in the file: each is written whole when it changed.
// A word is taken from the file only whole (one it holds half of read as -1); a text
// as far as the file reaches.
struct Range {
    int offset, width;
    bool word;
};
constexpr Range kRanges[] = {
    {0, 2, true}, {2, 2, true},                       // com_port, dial_method
    {4, 2, false}, {6, 4, false},                     // telvara's dial-out digits, the rest of string 1
    {10, 6, false}, {16, 6, false}, {22, 6, false}, {28, 6, false},  // dial strings 2 to 5
    {34, 2, true}, {36, 2, true}, {38, 2, true}, {40, 2, true}, {42, 2, true},
    {44, 2, true}, {46, 2, true}, {48, 2, true}, {50, 2, true}, {52, 2, true},
    {54, 29, false}, {83, 38, false},                 // merge_dir, user_dir
};

// The whole record as a save writes it, read from the file at handle (positioned at
// its start); false when it cannot be read.
bool merged_from(int handle, const SetupConfig& start, const SetupConfig& now, uint8_t out[kConfigFileSize]) {
    uint8_t current[kConfigFileSize];
    const long got = dos_read(handle, current, kConfigFileSize);
    if (got < 0) return false;
    config_merge(current, static_cast<size_t>(got), start, now, out);
    return true;
}

}  // namespace

void config_merge(const uint8_t* current, size_t length, const SetupConfig& start, const SetupConfig& now,
                  uint8_t out[kConfigFileSize]) {
    uint8_t before[kConfigFileSize];
    encode(start, before);
    encode(now, out);
    for (const Range& r : kRanges) {
        if (std::memcmp(before + r.offset, out + r.offset, static_cast<size_t>(r.width)) != 0) continue;
        if (r.word && length < static_cast<size_t>(r.offset + r.width)) continue;
        // Unchanged here: what the file holds now, as far as it reaches.
        for (int i = r.offset; i < r.offset + r.width && static_cast<size_t>(i) < length; ++i) out[i] = current[i];
    }
}

int config_write_changes(const char* host_path, const SetupConfig& start, const SetupConfig& now) {
    const int handle = host_open_update_any_case(host_path);
    if (handle < 0) return 1;
    uint8_t bytes[kConfigFileSize];
    bool ok = merged_from(handle, start, now, bytes) && dos_seek(handle, 0, DosSeek::start) == 0 &&
              dos_write(handle, bytes, kConfigFileSize) == kConfigFileSize;
    ok = dos_close(handle) && ok;
    return ok ? 0 : 1;
}

bool config_kept_path(const char* host_path, int slot, char* out, size_t size) {
    char mark[16] = "$";
    if (slot > 0) std::snprintf(mark, sizeof mark, "$%d", slot);
    return host_path_with_mark(host_path, mark, out, size);
}

bool config_write_kept(const char* host_path, const SetupConfig& start, const SetupConfig& now, char* written,
                       size_t size, int* error) {
    char found[4096];
    if (!host_find_path(host_path, found, sizeof found)) {
        *error = ENAMETOOLONG;
        return false;
    }
    // What the save would write now: over the file as it is, or, when it cannot be
    // read, over what it held at start.
    uint8_t bytes[kConfigFileSize];
    const int handle = host_open(found, HostOpen::read);
    if (handle < 0 || !merged_from(handle, start, now, bytes)) encode(now, bytes);
    if (handle >= 0) dos_close(handle);
    *error = EEXIST;
    for (int slot = 0; slot < kKeptSettingsSlots; ++slot) {
        char path[4096];
        if (!config_kept_path(found, slot, path, sizeof path)) {
            *error = ENAMETOOLONG;
            return false;
        }
        if (host_file_exists(path)) continue;
        AtomicFile file;
        if (atomic_file_begin(path, &file) < 0) {
            *error = file.error;
            return false;
        }
        if (dos_write(file.fd, bytes, kConfigFileSize) != kConfigFileSize) {
            *error = ENOSPC;
            atomic_file_abort(&file);
            return false;
        }
        if (!atomic_file_commit(&file)) {
            if (file.error == EEXIST) continue;  // taken meanwhile: the next name
            *error = file.error;
            return false;
        }
        std::snprintf(written, size, "%s", path);
        return true;
    }
    return false;
}

bool config_find_kept(const char* host_path, char* found, size_t size) {
    char file[4096];
    if (!host_find_path(host_path, file, sizeof file)) return false;
    bool any = false;
    char newest[4096];
    for (int slot = 0; slot < kKeptSettingsSlots; ++slot) {
        char path[4096];
        if (!config_kept_path(file, slot, path, sizeof path) || host_file_size(path) < 0) continue;
        if (!host_file_newer(path, file)) continue;
        // Of two as old as each other the later name was taken later.
        if (any && host_file_newer(newest, path)) continue;
        std::snprintf(newest, sizeof newest, "%s", path);
        any = true;
    }
    if (any) std::snprintf(found, size, "%s", newest);
    return any;
}

void config_decode_modem(const uint8_t* bytes, size_t length) {
    g_com_port = length >= 2 ? le_get_word(bytes) : -1;
    g_dial_method = length >= 4 ? le_get_word(bytes + 2) : -1;
    // A file cut short before the dial-out digits means no dial-out digits.
    g_dialout[0] = length >= 5 ? static_cast<char>(bytes[4]) : ' ';
    g_dialout[1] = length >= 6 ? static_cast<char>(bytes[5]) : ' ';
    g_dialout[2] = '\0';
}

namespace {

// Reads the six modem bytes of an existing TELVRA.CFG; false when it cannot be opened.
bool read_modem_bytes() {
    const int handle = dos_open_read(kConfigName);
    if (handle < 0) return false;
    uint8_t bytes[kModemBytes];
    const long got = dos_read(handle, bytes, kModemBytes);
    dos_close(handle);
    config_decode_modem(bytes, got < 0 ? 0 : static_cast<size_t>(got));
    return true;
}

}  // namespace

int config_bootstrap() {
    if (read_modem_bytes()) return 0;
    g_com_port = 0;
    g_dial_method = 0;
    std::memset(g_dialout, 0, sizeof g_dialout);
    // Only a missing file is created: creating truncates, and a file that exists but
    // refuses reading still holds the setup program's settings.
    if (dos_last_error() != DosError::file_not_found) return 1;
    // The file is written whole under a name of its own and only then named TELVRA.CFG:
    // a full disk or a kill leaves no short file that every later start would read.
    char path[4096], temp[4200];
    if (!dos_host_path(kConfigName, path, sizeof path)) return 1;
    std::snprintf(temp, sizeof temp, "%s.%ld.new", path, static_cast<long>(host_process_id()));
    const int handle = host_open(temp, HostOpen::create);
    if (handle < 0) return 1;
    const uint8_t defaults[kModemBytes] = {0x01, 0x00, 0x01, 0x00, 0x20, 0x20};
    bool ok = dos_write(handle, defaults, kModemBytes) == kModemBytes && dos_commit(handle);
    ok = dos_close(handle) && ok;
    if (ok && !host_rename_no_replace(temp, path)) {
        ok = false;
        // Another program made the file meanwhile: its settings are the ones to use.
        // (A name that exists and cannot be read, such as a link to nothing, is not
        // replaced: the start fails as for a file that cannot be created.)
        if (errno == EEXIST) {
            host_remove(temp);
            return read_modem_bytes() ? 0 : 1;
        }
    }
    if (!ok) {
        host_remove(temp);
        return 1;
    }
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
    const int handle = host_open_read_any_case(host_path);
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
    const int handle = host_open_update_any_case(host_path);
    if (handle < 0) return 1;
    uint8_t bytes[kConfigFileSize];
    encode(config, bytes);
    const bool written = dos_write(handle, bytes, kConfigFileSize) == kConfigFileSize;
    const bool closed = dos_close(handle);
    return written && closed ? 0 : 1;
}
