// The box characters of code page 437 as geometry: single and double lines, corners
// and joins as straight segments, shades and blocks as filled rectangles, all taken
// from the character cell. Every arm runs to the edge of its cell, so a frame drawn
// from these characters is closed at any pitch and any line spacing. Coordinates are
// in the printer's units (1/2160 inch); segments of a page are merged into long
// lines before they are drawn.
#pragma once

#include <cstdint>
#include <vector>

// Half the distance between the two strokes of a double line, the stroke width, and
// where the horizontal strokes cross the cell (below its top; at most half the cell).
constexpr double kBoxGap = 30;         // 1 pt
constexpr double kBoxStroke = 15;      // 0.5 pt
constexpr double kBoxMiddle = 135;     // 4.5 pt

struct BoxSegment {
    double x0, y0, x1, y1;  // horizontal (y0 == y1) or vertical (x0 == x1), x0 <= x1, y0 <= y1
};

struct BoxFill {
    double x, y, width, height;
    double gray;  // 0 black ... 1 white
};

// True when the byte is drawn as geometry rather than as a glyph (B0h-DFh).
bool box_is_drawn(uint8_t code);

// Appends the segments and fills of the character in the cell with its top left
// corner at x, y; false when the byte is not a box character.
bool box_shapes(uint8_t code, double x, double y, double width, double height,
                std::vector<BoxSegment>* segments, std::vector<BoxFill>* fills);

// Joins segments on one line that touch or overlap into one; the result is sorted.
void box_merge(std::vector<BoxSegment>* segments);
