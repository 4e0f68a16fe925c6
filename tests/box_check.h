// One check of a dialog box on the headless screen: its frame on the border in the
// frame colour, the panel in its background, the shadow one row down and one column
// to the left (or none), what it stands on left as it was, and its texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "screen/screen.h"

// A text at a screen position; with a colour >= 0 every non-blank cell of it has it.
struct BoxText {
    int row, col;
    std::string text;
    int colour = -1;
};

struct Box {
    int top, left, bottom, right;
    int background;
    int frame_colour;  // 0-31, 16 and more blinking
    bool shadow;
    int around = -1;   // the background the box stands on, checked next to it when >= 0
    std::vector<BoxText> texts = {};
};

inline bool on_screen(int row, int col) { return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols; }

inline void expect_box(const Box& b) {
    SCOPED_TRACE("box " + std::to_string(b.top) + "," + std::to_string(b.left) + " - " + std::to_string(b.bottom) +
                 "," + std::to_string(b.right));
    auto ch = [](int row, int col) { return static_cast<uint8_t>(headless_text(row, col, 1)[0]); };
    EXPECT_EQ(ch(b.top, b.left), kFrameTopLeft);
    EXPECT_EQ(ch(b.top, b.right), kFrameTopRight);
    EXPECT_EQ(ch(b.bottom, b.left), kFrameBottomLeft);
    EXPECT_EQ(ch(b.bottom, b.right), kFrameBottomRight);
    for (int col = b.left + 1; col < b.right; ++col) {
        EXPECT_EQ(ch(b.top, col), kFrameHorizontal) << "top, column " << col;
        EXPECT_EQ(ch(b.bottom, col), kFrameHorizontal) << "bottom, column " << col;
    }
    for (int row = b.top + 1; row < b.bottom; ++row) {
        EXPECT_EQ(ch(row, b.left), kFrameVertical) << "left, row " << row;
        EXPECT_EQ(ch(row, b.right), kFrameVertical) << "right, row " << row;
    }
    for (int row = b.top; row <= b.bottom; ++row)
        for (int col = b.left; col <= b.right; ++col) {
            EXPECT_EQ(headless_bg(row, col), b.background) << row << "," << col;
            const bool border = row == b.top || row == b.bottom || col == b.left || col == b.right;
            if (border) {
                EXPECT_EQ(headless_colour(row, col), b.frame_colour) << row << "," << col;
            }
        }
    if (b.shadow) {
        for (int col = b.left - 1; col < b.right; ++col)
            if (on_screen(b.bottom + 1, col)) {
                EXPECT_EQ(headless_bg(b.bottom + 1, col), 0) << "shadow column " << col;
            }
        for (int row = b.top + 1; row <= b.bottom + 1; ++row)
            if (on_screen(row, b.left - 1)) {
                EXPECT_EQ(headless_bg(row, b.left - 1), 0) << "shadow row " << row;
            }
        if (b.around >= 0) {
            if (on_screen(b.top, b.left - 1)) {
                EXPECT_EQ(headless_bg(b.top, b.left - 1), b.around);
            }
            if (on_screen(b.bottom + 1, b.right)) {
                EXPECT_EQ(headless_bg(b.bottom + 1, b.right), b.around);
            }
        }
    } else if (b.around >= 0) {
        for (int col = b.left; col <= b.right; ++col)
            if (on_screen(b.bottom + 1, col)) {
                EXPECT_EQ(headless_bg(b.bottom + 1, col), b.around) << "no shadow";
            }
        for (int row = b.top; row <= b.bottom; ++row)
            if (on_screen(row, b.left - 1)) {
                EXPECT_EQ(headless_bg(row, b.left - 1), b.around) << "no shadow";
            }
    }
    for (const BoxText& t : b.texts) {
        EXPECT_EQ(headless_text(t.row, t.col, static_cast<int>(t.text.size())), t.text);
        if (t.colour < 0) continue;
        for (size_t i = 0; i < t.text.size(); ++i)
            if (t.text[i] != ' ') {
                EXPECT_EQ(headless_colour(t.row, t.col + static_cast<int>(i)), t.colour) << t.text << " at " << i;
            }
    }
}
