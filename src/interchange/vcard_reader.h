// Reading vCard files (versions 2.1, 3.0 and 4.0) into contacts.
#pragma once

#include "interchange/contact.h"
#include "interchange/source.h"

// The longest unfolded line kept; the rest of a longer one is read and dropped, and
// its property skipped with a notice (an embedded photo, or a broken file).
constexpr size_t kVcardMaxLine = 64 * 1024;

// Reads every card of the input, handing each complete one to the sink. Malformed
// and unknown lines are skipped with notices; a card without END:VCARD is not passed
// on. Returns not_format when the input does not begin with a card.
ReadResult vcard_read(ByteSource* in, const ContactSink* sink);
// True when the first bytes look like the start of a vCard file.
bool vcard_sniff(const char* head, size_t length);
