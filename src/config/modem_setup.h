// The main program's modem setup screen, opened with F1 at the file prompt: the serial
// port, tone or pulse, and the two dial-out digits. Choices are in force at once;
// saving rewrites only the first six bytes of TELVRA.CFG.
#pragma once

// Runs the screen over the start-up screen and returns to the file prompt. Keeps the
// caller's text colour and background.
void modem_setup();

// The check mark of a two-entry list whose box starts at row r: the mark in column c
// at row r + value, the other entry's cell blanked (row r + 2 for value 1, else
// r + 1). A value other than 1 and 2 puts the mark value rows below r.
void mark_two_choice(int r, int c, int value);
