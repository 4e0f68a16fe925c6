// The setup program's run: read TELVRA.CFG from the path, the CONFIGURATION LIST with
// its option screens, saving and leaving.
#pragma once

// The whole run after the terminal is open. path may be null (no argument). Returns 0,
// or 1 when the file could not be opened for reading or for saving.
int run_telvset(const char* path);
