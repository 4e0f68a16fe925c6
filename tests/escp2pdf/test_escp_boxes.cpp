// Frames of box characters drawn at every pitch and line spacing must close: drawn
// into a picture, a double frame is two dark rings around three white regions, and
// the mixed and joined frames have exactly the regions their strokes enclose.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "escp2pdf/escp_boxes.h"
#include "escp2pdf/escp_render.h"

namespace {

struct Regions {
    int dark = 0;
    int light = 0;
};

// Counts 4-connected regions of dark and of light pixels (a gap of one pixel in a
// stroke joins two light regions).
Regions count_regions(cairo_surface_t* surface) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<int> seen(static_cast<size_t>(w) * h, 0);
    auto dark = [&](int x, int y) { return data[y * stride + x] >= 128; };
    Regions r;
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[y0 * w + x0]) continue;
            bool kind = dark(x0, y0);
            (kind ? r.dark : r.light)++;
            stack.push_back({x0, y0});
            seen[y0 * w + x0] = 1;
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx] || dark(nx, ny) != kind) continue;
                    seen[ny * w + nx] = 1;
                    stack.push_back({nx, ny});
                }
            }
        }
    return r;
}

// Draws rows of code page 437 bytes at the pitch and line spacing, a margin around.
Regions draw_rows(const std::vector<std::string>& rows, int pitch, int spacing) {
    EscpPage page;
    const int margin = 216;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            EscpMark m;
            m.x = margin + static_cast<int64_t>(c) * pitch;
            m.y = margin + static_cast<int64_t>(r) * spacing;
            m.width = pitch;
            m.height = spacing;
            m.code = static_cast<uint8_t>(rows[r][c]);
            if (m.code != ' ') page.marks.push_back(m);
        }
    double scale = 300.0 / kEscpUnitsPerInch;
    int w = static_cast<int>((2 * margin + rows[0].size() * pitch) * scale) + 1;
    int h = static_cast<int>((2 * margin + rows.size() * spacing) * scale) + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    EscpFont no_text;
    escp_draw_form(cr, page, no_text);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Regions r = count_regions(surface);
    cairo_surface_destroy(surface);
    return r;
}

struct FrameCase {
    const char* what;
    std::vector<std::string> rows;
    Regions expected;
};

TEST(BoxCharacters, FramesCloseAtEveryPitchAndLineSpacing) {
    const FrameCase frames[] = {
        {"double frame", {"\xc9\xcd\xcd\xbb", "\xba  \xba", "\xc8\xcd\xcd\xbc"}, {2, 3}},
        {"single frame", {"\xda\xc4\xc4\xbf", "\xb3  \xb3", "\xc0\xc4\xc4\xd9"}, {1, 2}},
        {"double across, single down", {"\xd5\xcd\xcd\xb8", "\xb3  \xb3", "\xd4\xcd\xcd\xbe"}, {1, 4}},
        {"single across, double down", {"\xd6\xc4\xc4\xb7", "\xba  \xba", "\xd3\xc4\xc4\xbd"}, {1, 4}},
        // The divider's strokes meet the inner lines; its gap opens into the frame's.
        {"double frame with a divider", {"\xc9\xcd\xcd\xbb", "\xcc\xcd\xcd\xb9", "\xc8\xcd\xcd\xbc"}, {3, 4}},
        {"single frame with a cross", {"\xda\xc4\xc2\xc4\xbf", "\xc3\xc4\xc5\xc4\xb4", "\xc0\xc4\xc1\xc4\xd9"}, {1, 5}},
    };
    // Pica, elite, both condensed, double-width elite; 1/6, 1/8, 7/72, 20/216 and 1/3 inch.
    const int pitches[] = {216, 180, 126, 108, 360};
    const int spacings[] = {360, 270, 210, 200, 720};
    for (const FrameCase& f : frames)
        for (int pitch : pitches)
            for (int spacing : spacings) {
                Regions r = draw_rows(f.rows, pitch, spacing);
                EXPECT_EQ(r.dark, f.expected.dark) << f.what << " pitch " << pitch << " spacing " << spacing;
                EXPECT_EQ(r.light, f.expected.light) << f.what << " pitch " << pitch << " spacing " << spacing;
            }
}

// The 71-column frame of a card becomes four long strokes a side: merging leaves
// one segment per stroke, each running the whole side.
TEST(BoxCharacters, ACardFrameMergesIntoEightStrokes) {
    std::vector<BoxSegment> segments;
    std::vector<BoxFill> fills;
    const int w = 180, h = 360;
    for (int c = 0; c < 71; ++c) {
        uint8_t top = c == 0 ? 0xC9 : c == 70 ? 0xBB : 0xCD;
        uint8_t bottom = c == 0 ? 0xC8 : c == 70 ? 0xBC : 0xCD;
        box_shapes(top, c * w, 0, w, h, &segments, &fills);
        box_shapes(bottom, c * w, 9 * h, w, h, &segments, &fills);
    }
    for (int r = 1; r < 9; ++r) {
        box_shapes(0xBA, 0, r * h, w, h, &segments, &fills);
        box_shapes(0xBA, 70 * w, r * h, w, h, &segments, &fills);
    }
    box_merge(&segments);
    ASSERT_EQ(segments.size(), 8u);
    const double mid = w / 2.0, reach = kBoxStroke / 2;
    // The outer top stroke runs from the outer left stroke to the outer right one.
    EXPECT_EQ(segments[0].y0, kBoxMiddle - kBoxGap);
    EXPECT_EQ(segments[0].x0, mid - kBoxGap - reach);
    EXPECT_EQ(segments[0].x1, 70 * w + mid + kBoxGap + reach);
    // The outer left stroke runs from the top outer stroke to the bottom outer one.
    const BoxSegment& left = segments[4];
    EXPECT_EQ(left.x0, mid - kBoxGap);
    EXPECT_EQ(left.y0, kBoxMiddle - kBoxGap - reach);
    EXPECT_EQ(left.y1, 9 * h + kBoxMiddle + kBoxGap + reach);
    EXPECT_TRUE(fills.empty());
}

TEST(BoxCharacters, ShadesAndBlocksFillTheirPartOfTheCell) {
    std::vector<BoxSegment> segments;
    std::vector<BoxFill> fills;
    for (uint8_t code : {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF})
        EXPECT_TRUE(box_shapes(code, 0, 0, 200, 400, &segments, &fills));
    EXPECT_FALSE(box_shapes('A', 0, 0, 200, 400, &segments, &fills));
    EXPECT_FALSE(box_shapes(0xFE, 0, 0, 200, 400, &segments, &fills));
    ASSERT_EQ(fills.size(), 8u);
    EXPECT_TRUE(segments.empty());
    EXPECT_GT(fills[0].gray, fills[1].gray);  // light, medium, dark shade
    EXPECT_GT(fills[1].gray, fills[2].gray);
    EXPECT_EQ(fills[4].y, 200);      // lower half
    EXPECT_EQ(fills[5].width, 100);  // left half
    EXPECT_EQ(fills[6].x, 100);      // right half
    EXPECT_EQ(fills[7].height, 200); // upper half
}

}  // namespace
