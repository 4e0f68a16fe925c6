// Entering and leaving a mode from one of the two dispatchers.
#include "screen/mode_entry.h"

#include "screen/card.h"

void run_mode(ModeLabel mode_label, ModeRun mode, int record, ModeLabel caller_label) {
    show_f1_label(0);
    show_mode_label(mode_label);
    mode(record);
    show_record(record);
    show_f1_label(1);
    show_mode_label(caller_label);
}
