// Box characters as segments: each character is four arms (up, down, left, right),
// each absent, single or double. An arm's strokes run from the cell's edge to the
// middle, where they stop on the strokes that cross them: a double stroke ends on
// the near stroke of a crossing double line when an arm continues on its side, on
// the far one at a corner, so that outer and inner lines of a double frame close.
#include "escp2pdf/escp_boxes.h"

#include <algorithm>

namespace {

struct Arms {
    uint8_t up, down, left, right;  // 0 none, 1 single, 2 double
};

// B3h to DAh in code order.
constexpr Arms kArms[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0},  // B3 B4 B5 B6
    {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0},  // B7 B8 B9 BA
    {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},  // BB BC BD BE
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1},  // BF C0 C1 C2
    {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // C3 C4 C5 C6
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},  // C7 C8 C9 CA
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},  // CB CC CD CE
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1},  // CF D0 D1 D2
    {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},  // D3 D4 D5 D6
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // D7 D8 D9 DA
};

// Where a stroke of an arm stops, as an offset from the middle along the arm's axis
// (side -1 or +1 is the arm's direction). type is the arm's, across_low/high the
// crossing arms' (up/down for a horizontal arm, left/right for a vertical one),
// opposite the type of the arm across the middle, offset the stroke's distance from
// the arm's axis.
double stroke_end(int side, int type, int across_low, int across_high, int opposite, double offset) {
    int across = std::max(across_low, across_high);
    if (across < 2) return 0;
    if (type == 2) {
        int near_arm = offset < 0 ? across_low : across_high;
        return near_arm ? side * kBoxGap : -side * kBoxGap;
    }
    if (across_low && across_high) return opposite ? 0 : side * kBoxGap;
    return -side * kBoxGap;
}

void add(std::vector<BoxSegment>* out, double x0, double y0, double x1, double y1) {
    out->push_back({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
}

}  // namespace

bool box_is_drawn(uint8_t code) { return code >= 0xB0 && code <= 0xDF; }

bool box_shapes(uint8_t code, double x, double y, double width, double height,
                std::vector<BoxSegment>* segments, std::vector<BoxFill>* fills) {
    if (code >= 0xB0 && code <= 0xB2) {
        static constexpr double kShade[] = {0.75, 0.5, 0.25};
        fills->push_back({x, y, width, height, kShade[code - 0xB0]});
        return true;
    }
    switch (code) {
    case 0xDB: fills->push_back({x, y, width, height, 0}); return true;
    case 0xDC: fills->push_back({x, y + height / 2, width, height / 2, 0}); return true;
    case 0xDD: fills->push_back({x, y, width / 2, height, 0}); return true;
    case 0xDE: fills->push_back({x + width / 2, y, width / 2, height, 0}); return true;
    case 0xDF: fills->push_back({x, y, width, height / 2, 0}); return true;
    default: break;
    }
    if (code < 0xB3 || code > 0xDA) return false;
    const Arms a = kArms[code - 0xB3];
    double mx = x + width / 2;
    double my = y + std::min(kBoxMiddle, height / 2);
    // Strokes reach past the line they stop on by half their width, so that the
    // corner is filled.
    constexpr double reach = kBoxStroke / 2;
    for (int side : {-1, 1}) {
        int type = side < 0 ? a.left : a.right;
        int opposite = side < 0 ? a.right : a.left;
        double edge = side < 0 ? x : x + width;
        for (double offset : {-kBoxGap, 0.0, kBoxGap}) {
            if (type == 0 || (type == 1) != (offset == 0)) continue;
            double end = mx + stroke_end(side, type, a.up, a.down, opposite, offset) - side * reach;
            add(segments, edge, my + offset, end, my + offset);
        }
        type = side < 0 ? a.up : a.down;
        opposite = side < 0 ? a.down : a.up;
        edge = side < 0 ? y : y + height;
        for (double offset : {-kBoxGap, 0.0, kBoxGap}) {
            if (type == 0 || (type == 1) != (offset == 0)) continue;
            double end = my + stroke_end(side, type, a.left, a.right, opposite, offset) - side * reach;
            add(segments, mx + offset, edge, mx + offset, end);
        }
    }
    return true;
}

void box_merge(std::vector<BoxSegment>* segments) {
    std::vector<BoxSegment> across, down;
    for (const BoxSegment& s : *segments) {
        if (s.x0 == s.x1 && s.y0 == s.y1) continue;
        (s.y0 == s.y1 ? across : down).push_back(s);
    }
    std::sort(across.begin(), across.end(), [](const BoxSegment& a, const BoxSegment& b) {
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
    std::sort(down.begin(), down.end(), [](const BoxSegment& a, const BoxSegment& b) {
        return a.x0 != b.x0 ? a.x0 < b.x0 : a.y0 < b.y0;
    });
    segments->clear();
    for (const BoxSegment& s : across) {
        if (!segments->empty() && segments->back().y0 == s.y0 && segments->back().y1 == s.y1 &&
            s.x0 <= segments->back().x1)
            segments->back().x1 = std::max(segments->back().x1, s.x1);
        else segments->push_back(s);
    }
    size_t first_down = segments->size();
    for (const BoxSegment& s : down) {
        if (segments->size() > first_down && segments->back().x0 == s.x0 && s.y0 <= segments->back().y1)
            segments->back().y1 = std::max(segments->back().y1, s.y1);
        else segments->push_back(s);
    }
}
