// Phone mode: the four telephone entries of the record on display, one of them
// highlighted; Enter dials it (optionally logging the call), the modem is hung up ten
// seconds after dialing, by when the user has picked up the handset; Left and Right
// move the selection; Esc hangs up and returns.
#include <cstring>

#include "config/config.h"
#include "phone/phone.h"
#include "platform/core/keycodes.h"
#include "platform/host/keyboard.h"
#include "platform/devices/serial_port.h"
#include "platform/host/time_of_day.h"
#include "platform/host/timed_wait.h"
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

void modem_send(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) serial_send(g_com_port, bytes[i]);
}

void hang_up() {
    static const uint8_t kHangUp[] = {'A', 'T', 'H', '\r'};
    modem_send(kHangUp, 4);
}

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
        hang_up();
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
    serial_init(g_com_port);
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
    modem_send(command, length);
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
    hang_up();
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
            draw_entry_plain();
            hang_up();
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
