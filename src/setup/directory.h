// The test that decides whether a typed directory is accepted, with the box that
// rejects it.
#pragma once

// text holds n blank-padded characters (38 for the user file directory, 29 for the
// .MRG directory). Returns 0 when it is accepted: all blanks, a drive root ("X:\"),
// the root of the current drive ("\"), or the name (up to its first blank) of an
// existing directory or file, wildcards allowed. Otherwise shows "Directory does not
// exist." until a key is pressed and returns 1. The text is not changed.
int check_directory(const char* text, int n);
// The same test without the box: true when the text is accepted.
bool directory_accepted(const char* text, int n);
