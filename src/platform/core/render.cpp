// The terminal update planner: changed runs, cursor motions and pen changes chosen by
// their cost in bytes on this terminal.
#include "platform/core/render.h"

namespace {

// A way to the cursor target, kept when it is shorter than the best so far.
struct Best {
    bool found = false;
    std::string bytes;
    void offer(const std::string& candidate) {
        if (!found || candidate.size() < bytes.size()) {
            bytes = candidate;
            found = true;
        }
    }
};

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The cheapest vertical motion within a column, or false when the terminal has none.
bool vertical(const RenderCaps& caps, int from, int to, std::string* out) {
    Best best;
    if (from == to) {
        best.offer("");
    } else if (to > from) {
        int n = to - from;
        if (!caps.cud1.empty() && !caps.cud1_returns) best.offer(repeated(caps.cud1, n));
        if (!caps.cud[n].empty()) best.offer(caps.cud[n]);
        if (!caps.vpa[to].empty()) best.offer(caps.vpa[to]);
    } else {
        int n = from - to;
        if (!caps.cuu1.empty()) best.offer(repeated(caps.cuu1, n));
        if (!caps.cuu[n].empty()) best.offer(caps.cuu[n]);
        if (!caps.vpa[to].empty()) best.offer(caps.vpa[to]);
    }
    if (best.found) *out = best.bytes;
    return best.found;
}

// The cheapest horizontal motion within a row; from may be one past the last column.
bool horizontal(const RenderCaps& caps, int from, int to, std::string* out) {
    Best best;
    if (from == to) {
        best.offer("");
    } else if (to > from) {
        int n = to - from;
        if (!caps.cuf1.empty()) best.offer(repeated(caps.cuf1, n));
        if (!caps.cuf[n].empty()) best.offer(caps.cuf[n]);
        if (!caps.hpa[to].empty()) best.offer(caps.hpa[to]);
    } else {
        int n = from - to;
        if (!caps.cub1.empty()) best.offer(repeated(caps.cub1, n));
        if (!caps.cub[n].empty()) best.offer(caps.cub[n]);
        if (!caps.hpa[to].empty()) best.offer(caps.hpa[to]);
    }
    if (best.found) *out = best.bytes;
    return best.found;
}

// Motion from a known (row, col) through plain vertical and horizontal moves.
void offer_relative(const RenderCaps& caps, const std::string& prefix, int from_row, int from_col, int row, int col,
                    Best* best) {
    std::string v, h;
    if (vertical(caps, from_row, row, &v) && horizontal(caps, from_col, col, &h)) best->offer(prefix + v + h);
}

bool same_cell(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

// Sends one cell at the cursor (which stands on its column) and follows the cursor.
void put_cell(const RenderCaps& caps, const Cell& cell, TermState* state, std::string* out) {
    render_pen(caps, pen_for(caps, cell.attr), state, out);
    *out += caps.glyph[cell.ch].empty() ? std::string(" ") : caps.glyph[cell.ch];
    if (state->col + caps.col_offset < caps.term_cols) {
        ++state->col;
    } else {
        // The last column of the terminal: the cursor now waits to wrap (or has
        // wrapped), which only an absolute motion leaves in a known place.
        state->pos_known = false;
    }
}

// Sends the cell at col and, where the terminal can repeat a character and that is
// shorter, the identical cells after it up to column last in one go; returns the
// number of cells sent. Repeats stop short of the terminal's last column, so that the
// wrap there is only ever met by a single character, and take only one-byte
// characters, the ones every terminal repeats alike.
int put_cells(const RenderCaps& caps, const Cell* want, int col, int last, TermState* state, std::string* out) {
    const Cell& cell = want[col - 1];
    int count = 1;
    if (last > caps.term_cols - caps.col_offset - 1) last = caps.term_cols - caps.col_offset - 1;
    while (col + count <= last && same_cell(want[col + count - 1], cell)) ++count;
    const std::string& glyph = caps.glyph[cell.ch];
    bool one_byte = glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 0x80;
    if (count < 2 || !one_byte || caps.rep_tail[count].empty() || 1 + caps.rep_tail[count].size() >= size_t(count)) {
        put_cell(caps, cell, state, out);
        return 1;
    }
    render_pen(caps, pen_for(caps, cell.attr), state, out);
    *out += glyph;
    *out += caps.rep_tail[count];
    state->col += count;
    return count;
}

// The bottom right cell of a terminal that scrolls when it is written there.
bool corner_scrolls(const RenderCaps& caps, int row, int col) {
    return row + caps.row_offset == caps.term_rows && col + caps.col_offset == caps.term_cols && caps.am && !caps.xenl;
}

// Puts the bottom right cell without scrolling: with the wrap switched off, or by
// writing it one column to the left and pushing it over with an inserted character.
void put_corner(const RenderCaps& caps, const Cell (*cells)[kScreenCols], int row, int col, TermState* state,
                std::string* out) {
    const Cell& corner = cells[row - 1][col - 1];
    if (!caps.rmam.empty() && !caps.smam.empty()) {
        render_move(caps, row, col, state, out);
        *out += caps.rmam;
        put_cell(caps, corner, state, out);
        *out += caps.smam;
    } else if (col > 1 && (!caps.ich1.empty() || (!caps.smir.empty() && !caps.rmir.empty()))) {
        render_move(caps, row, col - 1, state, out);
        put_cell(caps, corner, state, out);
        render_move(caps, row, col - 1, state, out);
        if (caps.smir.empty() || caps.rmir.empty()) {
            *out += caps.ich1;
            put_cell(caps, cells[row - 1][col - 2], state, out);
        } else {
            *out += caps.smir;
            put_cell(caps, cells[row - 1][col - 2], state, out);
            *out += caps.rmir;
        }
    }
    // A terminal with neither way keeps its old corner rather than scroll away a line.
    state->pos_known = false;
}

}  // namespace

Pen pen_for(const RenderCaps& caps, uint8_t attr) {
    Pen pen;
    int fg = attr & 15;
    int bg = (attr >> 4) & 7;
    pen.blink = (attr & 0x80) != 0;
    if (caps.colours >= 16) {
        pen.fg = fg;
        pen.bg = bg;
    } else if (caps.colours > 0) {
        pen.fg = fg & 7;
        pen.bg = bg;
        pen.bold = fg >= 8;
    } else {
        pen.bold = fg >= 8;
        pen.reverse = bg != 0;
    }
    return pen;
}

void render_pen(const RenderCaps& caps, const Pen& want, TermState* state, std::string* out) {
    Pen& pen = state->pen;
    // Bold, blink and reverse can only be switched off all together, and that takes
    // the colours back to the terminal's defaults as well.
    if (!state->pen_known || (pen.bold && !want.bold) || (pen.blink && !want.blink) ||
        (pen.reverse && !want.reverse)) {
        *out += caps.sgr0;
        pen = Pen{};
        state->pen_known = true;
    }
    if (want.bold && !pen.bold) *out += caps.bold;
    if (want.blink && !pen.blink) *out += caps.blink;
    if (want.reverse && !pen.reverse) *out += caps.reverse;
    if (want.fg >= 0 && want.fg != pen.fg) *out += caps.fg[want.fg];
    if (want.bg >= 0 && want.bg != pen.bg) *out += caps.bg[want.bg];
    pen = want;
}

// The cursor address of (row, col), expanded on first use where the caps say so.
static const std::string& cup_of(const RenderCaps& caps, int row, int col) {
    if (caps.cup_expand != nullptr && !caps.cup_ready[row][col]) {
        caps.cup[row][col] = caps.cup_expand(row, col);
        caps.cup_ready[row][col] = true;
    }
    return caps.cup[row][col];
}

void render_move(const RenderCaps& caps, int row, int col, TermState* state, std::string* out) {
    Best best;
    // A carriage return and the terminal's home land outside a screen that stands
    // away from the terminal's first column or row.
    const bool first_column = caps.col_offset == 0;
    const bool at_home = first_column && caps.row_offset == 0;
    if (state->pos_known) {
        if (state->row == row && state->col == col) return;
        offer_relative(caps, "", state->row, state->col, row, col, &best);
        if (!caps.cr.empty() && first_column) offer_relative(caps, caps.cr, state->row, 1, row, col, &best);
        if (caps.cud1_returns && !caps.cud1.empty() && row > state->row && first_column)
            offer_relative(caps, repeated(caps.cud1, row - state->row), row, 1, row, col, &best);
    }
    const std::string& cup = cup_of(caps, row, col);
    if (!cup.empty()) best.offer(cup);
    if (!caps.home.empty() && at_home) offer_relative(caps, caps.home, 1, 1, row, col, &best);
    *out += best.bytes;
    state->pos_known = best.found;
    state->row = row;
    state->col = col;
}

void render_update(const RenderCaps& caps, const Cell (*shown)[kScreenCols], const Cell (*cells)[kScreenCols],
                   bool show_cursor, int to_row, int to_col, TermState* state, std::string* out) {
    // Rewriting more unchanged cells than this never beats a cursor motion.
    constexpr int kLongestJoin = 16;
    if (shown == nullptr) {
        // Default colours first, so that the clear leaves any part of a larger
        // terminal beyond the screen in the terminal's own colours.
        *out += caps.sgr0;
        state->pen = Pen{};
        state->pen_known = true;
        *out += caps.clear;
        state->pos_known = !caps.clear.empty() && caps.row_offset == 0 && caps.col_offset == 0;
        state->row = 1;
        state->col = 1;
    }
    for (int row = 1; row <= kScreenRows; ++row) {
        const Cell* want = cells[row - 1];
        auto changed = [&](int col) { return shown == nullptr || !same_cell(shown[row - 1][col - 1], want[col - 1]); };
        int col = 1;
        while (col <= kScreenCols && !changed(col)) ++col;
        if (col > kScreenCols) continue;
        if (!(state->pos_known && state->row == row && state->col == col)) render_move(caps, row, col, state, out);
        while (col <= kScreenCols) {
            if (corner_scrolls(caps, row, col)) {
                put_corner(caps, cells, row, col, state, out);
                break;
            }
            // A repeat may run on over unchanged identical cells when that reaches the
            // next changed cell, but not end on them.
            int last = col;
            while (last < kScreenCols && same_cell(want[last], want[col - 1])) ++last;
            if (last == kScreenCols || !changed(last + 1))
                while (last > col && !changed(last)) --last;
            col += put_cells(caps, want, col, last, state, out);
            if (col > kScreenCols || changed(col)) {
                if (col <= kScreenCols && !state->pos_known) render_move(caps, row, col, state, out);
                continue;
            }
            int next = col;
            while (next <= kScreenCols && !changed(next)) ++next;
            if (next > kScreenCols) break;
            // Join the two runs when sending the cells between them is cheaper than
            // moving over them; both ways end with the pen of the next changed cell.
            bool join = false;
            if (next - col <= kLongestJoin && state->pos_known) {
                TermState joined = *state;
                std::string join_bytes;
                for (int c = col; c < next; ++c) put_cell(caps, want[c - 1], &joined, &join_bytes);
                render_pen(caps, pen_for(caps, want[next - 1].attr), &joined, &join_bytes);
                TermState moved = *state;
                std::string move_bytes;
                render_move(caps, row, next, &moved, &move_bytes);
                render_pen(caps, pen_for(caps, want[next - 1].attr), &moved, &move_bytes);
                join = join_bytes.size() <= move_bytes.size();
            }
            if (join) {
                for (; col < next; ++col) put_cell(caps, want[col - 1], state, out);
            } else {
                render_move(caps, row, next, state, out);
                col = next;
            }
        }
    }
    if (show_cursor) {
        int row = to_row < 1 ? 1 : to_row > kScreenRows ? kScreenRows : to_row;
        int col = to_col < 1 ? 1 : to_col > kScreenCols ? kScreenCols : to_col;
        render_move(caps, row, col, state, out);
    }
}

std::vector<std::string> wrap_notice(const char* text, int cols, int rows) {
    std::vector<std::string> lines;
    if (cols <= 0) return lines;
    const std::string all = text;
    size_t pos = 0;
    while (static_cast<int>(lines.size()) < rows) {
        while (pos < all.size() && all[pos] == ' ') ++pos;
        if (pos >= all.size()) break;
        const size_t width = static_cast<size_t>(cols);
        size_t end = pos + width;
        if (end >= all.size()) {
            end = all.size();
        } else if (all[end] != ' ') {
            // Break at the last blank inside the row; a word wider than the row is cut.
            const size_t blank = all.rfind(' ', end);
            if (blank != std::string::npos && blank > pos) end = blank;
        }
        size_t last = end;
        while (last > pos && all[last - 1] == ' ') --last;
        lines.push_back(all.substr(pos, last - pos));
        pos = end;
    }
    return lines;
}
