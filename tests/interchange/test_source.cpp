// The byte source on a file: the end of the input is read once. On a terminal each
// read after the end waits for another Ctrl-D, so a source that asked again would
// keep the user pressing Ctrl-D until every caller had seen the end for itself.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "interchange_fixture.h"

namespace {

// A terminal in line mode with the text typed into it and then Ctrl-D pressed
// `presses` times, before anything reads it. Each press ends one read with nothing.
struct Terminal {
    int master = -1;
    int slave = -1;
    FILE* in = nullptr;
    bool open(const std::string& text, int presses) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        termios t;
        if (slave < 0 || tcgetattr(slave, &t) != 0) return false;
        t.c_lflag |= ICANON;
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        if (tcsetattr(slave, TCSANOW, &t) != 0) return false;
        std::string typed = text + std::string(static_cast<size_t>(presses), static_cast<char>(t.c_cc[VEOF]));
        if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) return false;
        // Without waiting: a read past the last press fails at once instead of
        // waiting for a press that never comes.
        if (fcntl(slave, F_SETFL, O_NONBLOCK) != 0) return false;
        in = fdopen(dup(slave), "r");
        return in != nullptr;
    }
    // The presses of Ctrl-D that nothing has read yet.
    int presses_left() {
        int left = 0;
        char buffer[256];
        for (pollfd p{slave, POLLIN, 0}; poll(&p, 1, 0) == 1 && (p.revents & POLLIN); p.revents = 0) {
            if (read(slave, buffer, sizeof buffer) != 0) return -1;  // not a press: text left over
            ++left;
        }
        return left;
    }
    ~Terminal() {
        if (in) std::fclose(in);
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
};

TEST(ByteSource, TheEndOfATerminalIsReadOnce) {
    const std::string vcard = "BEGIN:VCARD\nVERSION:3.0\nFN:Ann Smith\nEND:VCARD\n";
    const std::string csv = "First Name,Last Name,Company\nAnn,Smith,Zoo Ltd\n";
    struct Case {
        const char* what;
        ReadResult (*read)(ByteSource*, const ContactSink*);
        std::string text;
        size_t chunk;
        int presses_taken = 1;
    };
    const Case cases[] = {
        {"vCard", vcard_read, vcard, kSourceChunk},
        {"vCard, small chunks", vcard_read, vcard, 5},
        // The first press hands over the unended line, as for any program.
        {"vCard, the last line unended", vcard_read, vcard.substr(0, vcard.size() - 1), kSourceChunk, 2},
        {"CSV", csv_read_contacts, csv, kSourceChunk},
        {"CSV, small chunks", csv_read_contacts, csv, 7},
        {"nothing typed", vcard_read, "", kSourceChunk},
    };
    const int presses = 8;
    for (const Case& k : cases) {
        Terminal term;
        ASSERT_TRUE(term.open(k.text, presses)) << k.what << ": no terminal";
        // As the import reads: a look at how the input begins, then the reader.
        ByteSource in = source_from_file(term.in, k.chunk);
        char head[64];
        source_peek(&in, head, sizeof head);
        Collected got;
        ContactSink sink = collecting_sink(&got);
        got.result = k.read(&in, &sink);
        EXPECT_EQ(got.contacts.size(), k.text.empty() ? 0u : 1u) << k.what;
        EXPECT_FALSE(in.error) << k.what;
        // Asked again after the end, the source answers without reading.
        EXPECT_FALSE(source_fill(&in)) << k.what;
        EXPECT_EQ(source_get(&in), -1) << k.what;
        EXPECT_EQ(term.presses_left(), presses - k.presses_taken) << k.what;
    }
}

}  // namespace
