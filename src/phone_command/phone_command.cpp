// The dial and hang-up commands of a "|COMMAND" serial port: the tel: URI, the name,
// and the environment they run with.
#include "phone_command/phone_command.h"

#include "interchange/text.h"
#include "records/names.h"

namespace {

// The digits of a field; a letter is the digit of its key on a phone's keypad
// (1-800-FLOWERS), other signs are left out.
std::string digits_of(const char* field, int width) {
    static const char kKeypad[] = "22233344455566677778889999";  // A to Z
    std::string out;
    for (int i = 0; i < width; ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') out += c;
        else if (c >= 'A' && c <= 'Z') out += kKeypad[c - 'A'];
        else if (c >= 'a' && c <= 'z') out += kKeypad[c - 'a'];
    }
    return out;
}

// The groups that hold digits, joined by "-" (RFC 3966's visual separator).
std::string joined(std::initializer_list<std::string> groups) {
    std::string out;
    for (const std::string& g : groups) {
        if (g.empty()) continue;
        if (!out.empty()) out += '-';
        out += g;
    }
    return out;
}

}  // namespace

std::string tel_uri(const PhoneEntry& entry) {
    const std::string local = joined({digits_of(entry.exchange, 3), digits_of(entry.number, 4)});
    // The area code counts where the modem would dial it.
    const std::string area = entry.area[0] != '*' && entry.area[1] != ' ' ? digits_of(entry.area, 3) : "";
    if (!area.empty()) return "tel:+" + joined({"1", area, local});
    return local.empty() ? "" : "tel:" + local;
}

std::string dial_name(const AddressRecord& record) {
    std::string name = natural_name(record.name);
    if (name.empty()) name = field_text(record.company, sizeof record.company);
    return cp437_to_utf8(name.data(), name.size());
}

SerialCommandRun run_dial_command(int port, const AddressRecord& record, const PhoneEntry& entry,
                                  const uint8_t* bytes, int count) {
    const std::string tel = "TELVARA_TEL=" + tel_uri(entry);
    const std::string name = "TELVARA_NAME=" + dial_name(record);
    const char* settings[] = {"TELVARA_ACTION=dial", tel.c_str(), name.c_str(), nullptr};
    return serial_run_command(port, settings, bytes, static_cast<size_t>(count), kDialCommandWait_ms);
}

void run_hang_up_command(int port, const uint8_t* bytes, int count) {
    const char* settings[] = {"TELVARA_ACTION=hangup", "TELVARA_TEL", "TELVARA_NAME", nullptr};
    serial_run_command(port, settings, bytes, static_cast<size_t>(count), 0);
}
