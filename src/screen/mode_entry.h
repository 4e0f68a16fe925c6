// The one way into a mode that main mode and search mode both start (phone mode, the
// print menu) and back out of it to the caller's screen.
#pragma once

#include "screen/bars.h"

// A mode run on the record shown on the front card.
using ModeRun = void (*)(int record);

// Shows the mode's label and takes the F1 label away, runs the mode on record, then
// shows that record on the front card again and puts back the F1 label and the
// caller's own mode label.
void run_mode(ModeLabel mode_label, ModeRun mode, int record, ModeLabel caller_label);
