// The six option screens of the setup program, each reached from the CONFIGURATION
// LIST. Every choice goes into g_setup at once; F10 on a screen sets the changed mark.
// Each returns to the menu with its own area cleared.
#pragma once

void user_dir_screen();
void modem_options_screen();
void printer_options_screen();
void mail_merge_screen();
void monitor_screen();
void keypad_screen();

// Writes width characters of a settings field at the text position; zero bytes (a
// file cut short) show as blanks.
void put_setting_text(const char* text, int width);
