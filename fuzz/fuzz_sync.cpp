// Fuzz target: what sync reads from outside, the state file beside the data file and
// the cards of a vdir, and the card it writes back for a changed record. A state that
// reads writes back the same text; a patched card is always one whole card with a UID.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/record.h"
#include "sync/card_text.h"
#include "sync/sync_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    SyncState state;
    std::string problem;
    if (sync_state_parse(bytes, &state, &problem)) {
        const std::string text = sync_state_text(state);
        SyncState again;
        if (!sync_state_parse(text, &again, &problem)) std::abort();
        if (sync_state_text(again) != text) std::abort();
    }

    std::vector<CardLine> lines;
    card_lines(bytes, &lines);
    card_uid(bytes);

    // Two records from the front of the input (when it is long enough), the rest as
    // the card they patch.
    AddressRecord before, after;
    std::memset(&before, ' ', sizeof before);
    std::memset(&after, ' ', sizeof after);
    std::string card = bytes;
    if (size >= 2 * sizeof(AddressRecord)) {
        std::memcpy(&before, data, sizeof before);
        std::memcpy(&after, data + sizeof before, sizeof after);
        card = bytes.substr(2 * sizeof(AddressRecord));
    }
    const std::string uid = derived_uid(after, 1);
    const std::string patched = card_patched(card, before, after, uid);
    std::vector<CardLine> patched_lines;
    if (!card_lines(patched, &patched_lines)) std::abort();
    if (card_uid(patched).empty()) std::abort();
    return 0;
}
