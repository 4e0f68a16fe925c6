// What the layers above the platform may use of its pure core: the screen's cells and
// colours, the key codes and the decoded terminal reports, code page 437 and its UTF-8
// form, and the little-endian words of the files.
#pragma once

#include "platform/core/cp437.h"
#include "platform/core/keycodes.h"
#include "platform/core/keys.h"
#include "platform/core/le_word.h"
#include "platform/core/screen_cells.h"
