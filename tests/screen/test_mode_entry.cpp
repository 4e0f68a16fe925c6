// The way into a mode and back: what the mode sees on entry, and the caller's screen
// it leaves behind, whatever the mode drew on the front card.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless/headless.h"
#include "records/store.h"
#include "screen/card.h"
#include "screen/mode_entry.h"
#include "screen/screen.h"

namespace {

int g_ran_on = 0;
std::string g_label_seen;
std::string g_f1_seen;

// A mode that notes what it was given and leaves its mark over the name on the card.
void scribbling_mode(int record) {
    g_ran_on = record;
    g_label_seen = headless_text(22, 71, 8);
    g_f1_seen = headless_text(24, 2, 9);
    set_window(13, 20, 13, 50);
    set_background(4);
    put_text_at(1, 1, "XXXXXXXXXX");
}

std::string snapshot() {
    std::string s(reinterpret_cast<const char*>(g_cells), sizeof g_cells);
    return s + static_cast<char>(g_cursor_row) + static_cast<char>(g_cursor_col);
}

class ModeEntry : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        screen_reset();
        release_blocks();
        ASSERT_TRUE(alloc_first_block());
        reset_store();
        for (const char* name : {"Adams,Ann", "Baker,Bo"}) {
            AddressRecord r;
            blank_record(&r);
            std::memcpy(r.name, name, std::strlen(name));
            ASSERT_EQ(append_record(r), AddResult::ok);
        }
    }
    void TearDown() override {
        release_blocks();
        reset_store();
    }
    // The caller's screen: the front card with record 2, the F1 label, its mode label.
    static void caller_screen(ModeLabel caller) {
        redraw_front_card(2);
        show_f1_label(1);
        show_mode_label(caller);
    }
};

TEST_F(ModeEntry, TheModeRunsUnderItsLabelAndTheCallersScreenComesBack) {
    for (ModeLabel caller : {kLabelMain, kLabelSearch}) {
        SCOPED_TRACE(caller);
        platform_open();
        screen_reset();
        caller_screen(caller);
        const std::string expected = snapshot();

        g_ran_on = 0;
        run_mode(kLabelPhone, scribbling_mode, 2, caller);
        EXPECT_EQ(g_ran_on, 2);
        EXPECT_EQ(g_label_seen, "  PHONE ");
        EXPECT_EQ(g_f1_seen, std::string(9, ' ')) << "no F1 label while the mode runs";
        EXPECT_EQ(snapshot(), expected) << headless_dump();
    }
}

TEST_F(ModeEntry, TheFrontCardIsOneRectangle) {
    platform_open();
    screen_reset();
    draw_card(kFrontCardTop, kFrontCardLeft, kFrontCardBottom, kFrontCardRight);
    show_record(1);
    const std::string expected = snapshot();
    platform_open();
    screen_reset();
    redraw_front_card(1);
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(headless_bg(kFrontCardTop, kFrontCardLeft), 1);
    EXPECT_EQ(headless_bg(kFrontCardBottom, kFrontCardRight), 1);
    EXPECT_EQ(headless_bg(kFrontCardBottom + 1, kFrontCardRight), 0);
}

}  // namespace
