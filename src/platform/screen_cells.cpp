// The one screen both backends present: the cell array and the hardware cursor.
#include "platform/platform.h"

Cell g_cells[kScreenRows][kScreenCols];
int g_cursor_row = 1;
int g_cursor_col = 1;
CursorShape g_cursor_shape = CursorShape::underline;
