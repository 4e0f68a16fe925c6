// Phone mode: the four telephone entries of the record on display, one of them
// highlighted; Enter dials it (optionally logging the call), the modem is hung up ten
// seconds after dialing, by when the user has picked up the handset; Left and Right
// move the selection; Esc hangs up and returns.
#include <cstring>
#include <string>

#include "config/config.h"
#include "phone/phone.h"
#include "platform/core/core.h"
#include "platform/host/host.h"
#include "platform/devices/devices.h"
#include "phone_command/phone_command.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/clock.h"
#include "screen/screen.h"

namespace {

constexpr int kEntries = 4;
constexpr int kPickupWait_s = 10;   // from the dial command to the hang-up
constexpr int kHangUpPause_s = 2;   // between a hang-up and the next dial command

// What a pass through the mode's loop goes on with.
enum class Step { highlight, read_key, end_of_log };

struct PhoneState {
    int record_number;
    AddressRecord record;
    int selected;      // 0-3
    bool off_hook;     // a dial command went out and no hang-up since
    bool logging;      // the current call is being logged
};
PhoneState s;

const PhoneEntry& selected_entry() { return s.record.phone[s.selected]; }
void draw_entry_highlighted() { draw_phone_entry(s.selected, selected_entry(), true); }
void draw_entry_plain() { draw_phone_entry(s.selected, selected_entry(), false); }

// A box over the card goes by redrawing the card with the selection on it.
void remove_card_box() {
    redraw_front_card(s.record_number);
    draw_entry_highlighted();
}

// A box that says what went wrong, until any key; then the card again.
void show_notice(const char* line1, const char* line2, const char* line3) {
    show_phone_notice(line1, line2, line3);
    platform_read_whole_key();
    remove_card_box();
}

// text as the box shows it: what is not plain ASCII (control characters, the bytes
// of UTF-8) as "?", at most kPortNoticeText characters; a path keeps its end,
// anything else its start.
std::string box_text(const char* text, bool keep_end) {
    std::string shown;
    for (const char* c = text; *c != '\0'; ++c) shown += *c >= 0x20 && *c < 0x7F ? *c : '?';
    if (shown.size() <= static_cast<size_t>(kPortNoticeText)) return shown;
    if (!keep_end) return shown.substr(0, kPortNoticeText - 3) + "...";
    return "..." + shown.substr(shown.size() - (kPortNoticeText - 3));
}

void port_notice(const std::string& line1, const char* line2, bool line2_is_path, const char* line3) {
    show_port_notice(box_text(line1.c_str(), false).c_str(), box_text(line2, line2_is_path).c_str(),
                     box_text(line3, false).c_str());
    platform_read_whole_key();
    remove_card_box();
}

// COMn at its path failed: the box says which, where and why.
void tell_port_failure(const char* what) {
    port_notice("COM" + std::to_string(g_com_port) + " cannot be used: " + what, serial_port_path(g_com_port), true,
                serial_fault(g_com_port));
}

// The dial command to the modem, or the port's command run for the dial. False when
// it did not go out; a box has said why.
bool send_dial(const uint8_t* bytes, int count) {
    if (!serial_port_is_command(g_com_port)) {
        if (serial_write(g_com_port, bytes, static_cast<size_t>(count))) return true;
        tell_port_failure("nothing was dialed.");
        return false;
    }
    const SerialCommandRun run = run_dial_command(g_com_port, s.record, selected_entry(), bytes, count);
    if (run.state == SerialCommandRun::State::ok || run.state == SerialCommandRun::State::running) return true;
    const std::string what = run.state == SerialCommandRun::State::failed
                                 ? "The dial command failed (exit " + std::to_string(run.exit_code) + ")."
                                 : std::string("The dial command could not be started.");
    port_notice(what, serial_port_path(g_com_port), false, run.why);
    return false;
}

// The hang-up command to the modem, or the port's command run for it. A port that
// fails is told when tell is set (something was dialed); false then.
bool hang_up(bool tell) {
    static const uint8_t kHangUp[] = {'A', 'T', 'H', '\r'};
    if (serial_port_is_command(g_com_port)) {
        run_hang_up_command(g_com_port, kHangUp, 4);
        return true;
    }
    if (serial_write(g_com_port, kHangUp, 4) || !tell || !serial_port_exists(g_com_port)) return true;
    tell_port_failure("it did not hang up.");
    return false;
}

// Seconds left until the seconds clock reaches since + seconds, counted over
// midnight.
int seconds_left(int since, int seconds) {
    int passed = (seconds_of_day() - since + 86400) % 86400;
    return passed >= seconds ? 0 : seconds - passed;
}

Step dial() {
    // Step 1: a modem still off hook from the last dial is hung up first, and given
    // two seconds before the next command; a key meanwhile stops the dial.
    if (s.off_hook) {
        if (!hang_up(true)) return Step::highlight;
        if (timed_wait(kHangUpPause_s, KeyEndsWait::yes) == WaitEnd::key) return Step::read_key;
    }
    if (!serial_port_exists(g_com_port)) {
        show_notice("No modem port is set", "(COM1 to COM4), so", "nothing was dialed.");
        return Step::highlight;
    }
    // A logged call that is still open is given up: a new call starts.
    if (s.logging) {
        call_log_abandon();
        s.logging = false;
    }
    // A port that cannot be opened is told before anything is asked.
    if (!serial_init(g_com_port)) {
        tell_port_failure("nothing was dialed.");
        return Step::highlight;
    }
    uint8_t command[kDialCommandMax];
    const int length = build_dial_command(selected_entry(), g_dial_method, g_dialout, command);

    show_log_prompt();
    bool cancel = false;
    for (;;) {
        int key = platform_read_whole_key();
        if (key == 'Y' || key == 'y') {
            s.logging = true;
            break;
        }
        if (key == kKeyEnter) {
            s.logging = false;
            break;
        }
        if (key == kKeyEsc) {
            cancel = true;
            break;
        }
    }
    remove_card_box();
    if (cancel) return Step::highlight;

    if (s.logging) show_connect_prompt();
    // A dial that did not go out shows no "Pickup Phone": its box has said why.
    if (!send_dial(command, length)) {
        s.logging = false;
        return Step::highlight;
    }
    s.off_hook = true;
    show_pickup_box();
    const int dialed_at = seconds_of_day();

    bool wait_for_deadline = true;
    if (s.logging) {
        int key;
        do key = platform_read_whole_key();
        while (key != ' ' && key != kKeyEsc);
        remove_card_box();
        if (key == kKeyEsc) {
            s.logging = false;
            wait_for_deadline = false;
        } else {
            show_end_prompt();
            call_log_start();
        }
    }
    // A key within the ten seconds is a phone-mode key, and the modem stays off hook
    // for the conversation.
    if (wait_for_deadline) {
        const int left = seconds_left(dialed_at, kPickupWait_s);
        if (left > 0 && timed_wait(left, KeyEndsWait::yes) == WaitEnd::key) return Step::read_key;
    }

    clear_pickup_box();
    // The box of a port that failed here went over the end prompt of a logged call.
    if (!hang_up(true) && s.logging) show_end_prompt();
    s.off_hook = false;
    return s.logging ? Step::end_of_log : Step::read_key;
}

// The key that ends a logged conversation writes its entry.
Step end_of_log() {
    if (!platform_key_waiting()) wait_for_key(0, 0);
    if (!s.logging) return Step::read_key;
    platform_read_whole_key();
    remove_card_box();
    const char* why = call_log_finish(selected_entry(), s.record.name, s.record.company);
    s.logging = false;
    if (why != nullptr) show_notice("This call is not logged.", "PHONE.LOG cannot be used:", why);
    return Step::read_key;
}

}  // namespace

void phone_mode(int n) {
    // An empty store has nothing to dial; a number past the last record (main mode
    // can be left there by deleting the tagged records) names no record.
    if (n < 1 || n > g_record_count) return;
    s.record_number = n;
    s.record = *record_at(n);
    s.selected = 0;
    s.logging = false;
    s.off_hook = false;
    Step step = Step::highlight;
    for (;;) {
        if (step == Step::end_of_log) {
            step = end_of_log();
            continue;
        }
        if (step == Step::highlight) {
            draw_entry_highlighted();
            s.off_hook = false;
        }
        clear_pickup_box();
        if (!platform_key_waiting()) wait_for_key(0, 0);
        const int key = platform_read_key();
        if (key == kKeyEnter) {
            step = dial();
        } else if (key == kKeyEsc) {
            hang_up(s.off_hook);
            draw_entry_plain();
            if (s.logging) call_log_abandon();
            s.logging = false;
            serial_close(g_com_port);
            return;
        } else if (key == 0) {
            const int scan = platform_read_key();
            if (scan == kScanLeft || scan == kScanRight) {
                draw_entry_plain();
                s.selected = (s.selected + (scan == kScanLeft ? kEntries - 1 : 1)) % kEntries;
                step = Step::highlight;
            } else {
                step = Step::end_of_log;
            }
        } else {
            step = Step::end_of_log;
        }
    }
}
