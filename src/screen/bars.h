// Function-key bars and mode labels at the bottom of the main program's screen.
// Each keeps the caller's colours and leaves its own window current.
#pragma once

enum ModeLabel : int {
    kLabelAdd = 1,
    kLabelModify = 2,
    kLabelDelete = 3,
    kLabelSearch = 4,
    kLabelMain = 5,
    kLabelPrint = 6,
    kLabelPhone = 7,
    kLabelFile = 8,
};

void show_help_bar(int on);
void show_form_key_bar(int on);
void show_search_help_bar(int on);
void show_f1_label(int on);
void show_mode_label(int code);
