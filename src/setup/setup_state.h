// The setup program's state: the settings record being edited, the changed mark, and
// the colour terms that follow the monitor setting (COLOR or monochrome).
#pragma once

#include "config/config.h"

// The whole TELVRA.CFG record; every choice on an option screen goes into it at once.
extern SetupConfig g_setup;
// The record as read at start: a save writes only the settings that differ from it.
extern SetupConfig g_setup_at_start;
// Set by F10 on an option screen: Esc at the menu then saves too.
extern bool g_setup_changed;

// The colours of one monitor setting: 1 is COLOR, anything else monochrome.
struct SetupColours {
    int screen_background;  // light grey / black
    int frame;              // frames of the option boxes, the message and directory boxes
    int list_background;    // choice list panel
    int list_text;          // choice list frame and entries
    int mark_text;          // check mark on the screen background
    int clock_text;         // clock, on the screen background
    int field_after;        // a field's background once its edit is over: blue / black
};
SetupColours setup_colours(int monitor);
// The colours of the monitor setting as it stands now (the lists, check marks, the
// message and rejection boxes, the modem screen's clear and the clock follow a change
// at once).
SetupColours live_colours();
// The monitor setting read at start: the menu and the option screens' own areas,
// boxes and fields keep its colours.
extern int g_start_monitor;
SetupColours start_colours();

// Brings the clock's colours in line with the monitor setting; called at start and
// whenever the setting changes.
void setup_clock_follow_monitor();
