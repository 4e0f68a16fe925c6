// TELVRA.CFG: the 121-byte settings record shared by both programs. The main program
// reads and writes only its first six bytes, the modem settings.
#pragma once

#include <cstddef>
#include <cstdint>

struct SetupConfig {
    int16_t com_port;          // 1-4 = COM1-COM4, 5 = NONE
    int16_t dial_method;       // 1 = TONE, 2 = PULSE
    char prefix_suffix[30];    // five dial strings of 6; bytes 0-1 are the dial-out digits
    int16_t printer_port;      // 0 = LPT1, 1 = LPT2
    int16_t return_address;    // 1 ALWAYS, 2 NEVER, 3 CHOOSE
    int16_t envelope_feed;     // 1 ALWAYS AUTO, 2 ALWAYS MANUAL, 3 CHOOSE
    int16_t log_calls;         // 1 ALWAYS, 2 NEVER, 3 CHOOSE
    int16_t label_size;        // 1-2 dot matrix, 3-6 laser
    int16_t envelope_size;     // 1 = 4 x 9, 2 = 4-1/8 x 9-1/2
    int16_t printer_type;      // 1 DOT MATRIX, 2 HP LASER
    int16_t word_processor;    // 1-4
    int16_t monitor;           // 1 COLOR, 2 MONOCHROME
    int16_t second_screen_key; // 0 ALT SPACE, 1 ALT Z, 2 ALT X, 3 ALT C
    char merge_dir[29];
    char user_dir[38];
};
constexpr int kConfigFileSize = 121;

// The main program's copy of the modem settings, alive for the whole run.
extern int16_t g_com_port;
extern int16_t g_dial_method;
extern char g_dialout[3];  // two characters and a zero byte

// Start of the main program: reads the six modem bytes of TELVRA.CFG in the current
// directory, or creates the file with 01 00 01 00 20 20 when it is missing. Returns 0,
// or 1 when it cannot be created, or exists but cannot be read (it is then left as it
// is); the settings are then 0.
int config_bootstrap();
// Overwrites bytes 0-5 of TELVRA.CFG with the in-memory modem settings; 0 or 1.
int config_save_modem();

// The setup program's whole record. A word read past the end of the file is -1; a
// text field keeps what it held after the bytes that could be read.
int config_read(const char* host_path, SetupConfig* config);   // 0 or 1
// The readers' decoding of bytes already read: the whole record from the first length
// bytes (as config_read), and the six modem bytes into the main program's copy.
void config_decode(const uint8_t* bytes, size_t length, SetupConfig* config);
void config_decode_modem(const uint8_t* bytes, size_t length);
int config_write(const char* host_path, const SetupConfig& config);  // 0 or 1

// The setup program's save: the file is read again and only the settings that differ
// between start and now (each word, the dial-out digits and each dial string, each
// directory) are
// written over what it holds, so that what another program wrote meanwhile (the modem
// setup screen's six bytes) stays. Where nobody else wrote, the bytes are those of
// config_write. 0 or 1.
int config_write_changes(const char* host_path, const SetupConfig& start, const SetupConfig& now);
// The 121 bytes that config_write_changes writes, over the length bytes of the file.
void config_merge(const uint8_t* current, size_t length, const SetupConfig& start, const SetupConfig& now,
                  uint8_t out[kConfigFileSize]);

// Settings that a quit signal would lose are kept beside the file under the name with
// "$" before its extension (TELVRA$.CFG), or "$1" ... "$99" when that is taken; never
// over the file itself, nor over an earlier kept copy. Slot 0 is "$".
constexpr int kKeptSettingsSlots = 100;
bool config_kept_path(const char* host_path, int slot, char* out, size_t size);
// Writes the bytes a save would write now into the first free kept name: true with its
// path in written; false with an errno-style reason in *error.
bool config_write_kept(const char* host_path, const SetupConfig& start, const SetupConfig& now, char* written,
                       size_t size, int* error);
// The newest kept copy that is newer than the file itself; false when there is none.
bool config_find_kept(const char* host_path, char* found, size_t size);
