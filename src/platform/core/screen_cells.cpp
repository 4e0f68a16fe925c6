// The one screen both backends present: the cell array and the hardware cursor.
#include "platform/core/screen_cells.h"

Cell g_cells[kScreenRows][kScreenCols];
int g_cursor_row = 1;
int g_cursor_col = 1;
CursorShape g_cursor_shape = CursorShape::underline;

void reset_screen_cells() {
    for (auto& row : g_cells)
        for (auto& cell : row) cell = Cell{' ', make_attr(7, 0)};
    g_cursor_row = 1;
    g_cursor_col = 1;
    g_cursor_shape = CursorShape::underline;
}
