// Label and envelope printing: the postal address block of a record on a mailing
// label or an envelope (with an attention line when it has both a company and a
// name), or a file-folder label with the company, the name or both. Each ends with a
// form feed, which the page length set for the job turns into the next label.
#pragma once

#include "records/names.h"

enum PrintKind : int {
    kKindCard = 1,
    kKindLabel = 2,
    kKindEnvelope = 3,
};
enum LabelSize : int {
    kLabelLarge = 1,   // 1-7/16 x 4 inch
    kLabelSmall = 2,   // 15/16 x 3-1/2 inch
    kLabelFolder = 3,
};
enum FolderContent : int {
    kFolderCompany = 1,
    kFolderName = 2,
    kFolderBoth = 3,
};
enum FolderOrder : int {
    kFolderNameFirst = 0,
    kFolderCompanyFirst = 1,
};

// The printed length of an address (up to three blanks in a row) and of a city (up
// to two).
int trimmed_address_length(const char* address);
int trimmed_city_length(const char* city);

// Prints record n as a label (kind 2) or an envelope (kind 3). Returns 0 when it was
// printed, 1 when the job must stop (an empty store, n out of range, or the user
// cancelled a printer fault).
int print_label(int n, int kind, int size, int content, int order);
